/*
 * Shows how many words and dictations today's history holds. A recount runs at construction, on a
 * store change, when the application becomes active and at midnight. It passes the history and
 * today's bounds to a background count, whose result render() puts into the labels. m_revision
 * names the latest recount, so that figures from an older one are not stored. Until figures exist,
 * or while the store has an error, a message takes their place.
 */
#include "history/DailyReadout.h"

#include "runtime/Background.h"
#include "runtime/CountedNoun.h"
#include "runtime/ReferenceDate.h"
#include "store/LibraryStore.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace cantomelle {

namespace {

QLabel* captionLabel(QWidget* parent, QFont::Weight weight = QFont::Normal)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = StudioFont::sized(StudioFont::caption + 1, weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, studioSecondaryText());
    label->setPalette(palette);
    return label;
}


} // namespace

QString DailyReadout::wordsText(qint64 words)
{
    return countedNoun(words, QStringLiteral("word"), QStringLiteral("words"));
}

QString DailyReadout::dictationsText(qint64 dictations)
{
    return countedNoun(dictations, QStringLiteral("dictation"), QStringLiteral("dictations"));
}

DailyReadout::DailyReadout(LibraryStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("daily-readout"));
    setToolTip(help);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    QLabel* today = captionLabel(this, QFont::DemiBold);
    today->setText(todayTitle);
    layout->addWidget(today);
    m_first = captionLabel(this);
    layout->addWidget(m_first);
    m_second = captionLabel(this);
    layout->addWidget(m_second);

    connect(&store, &LibraryStore::changed, this, &DailyReadout::recount);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            recount();
    });
    recount();
}

DailyReadout::~DailyReadout()
{
    // Without this the clock would keep a wake for a widget that is gone; its callback would then
    // return early.
    if (m_midnight)
        clock().cancelWake(*m_midnight);
}

QStringList DailyReadout::shownTexts() const
{
    QStringList texts { m_first->text() };
    // isVisibleTo ignores whether the window itself is on screen, so the texts are also right
    // before it is shown.
    if (m_second->isVisibleTo(this))
        texts.append(m_second->text());
    return texts;
}

void DailyReadout::recount()
{
    // Renewed before the early return below, so that a count still running is outdated even when
    // no new one starts.
    m_revision = QUuid::createUuid();
    // Armed anew on each recount, because the clock's date may have moved since the last one.
    armMidnight();
    // Counting waits for the history the file holds.
    if (!m_store.loaded()) {
        render();
        return;
    }
    SharedList<CaptureResult> history;
    std::pair<double, double> today;
    // If the clock gives no usable date, the history stays empty and the count runs over nothing.
    if (const std::optional<QDateTime> now = ReferenceDate::toDateTime(clock().date())) {
        // Today's bounds once, so that a long history is compared by number only.
        today = { ReferenceDate::fromDateTime(QDateTime(now->date(), QTime(0, 0))),
            ReferenceDate::fromDateTime(QDateTime(now->date().addDays(1), QTime(0, 0))) };
        history = m_store.data().history;
    }
    m_count = spawn([self = QPointer(this), revision = m_revision, history = std::move(history), today](
                        CancelToken token) { return count(self, revision, history, today, token); });
    // The new count is not in yet: earlier figures stay on show, or the counting text if there are
    // none.
    render();
}

QCoro::Task<void> DailyReadout::count(QPointer<DailyReadout> self, QUuid revision, SharedList<CaptureResult> history,
    std::pair<double, double> today, CancelToken token)
{
    // The fold runs in the background, so it owns its list and bounds and touches no member of the
    // widget.
    auto fold = [history = std::move(history), today, token]() mutable {
        // The day includes its first moment and excludes its end: an entry made at exactly 00:00
        // counts for the day that begins then.
        history.eraseIf([&](const CaptureResult& entry) { return entry.createdAt < today.first || entry.createdAt >= today.second; });
        return UsageSummary::summarize(history, token);
    };
    std::optional<UsageSummary> summary;
    try {
        summary = co_await runInBackground(std::move(fold));
    } catch (const std::exception&) {
    }
    // The widget may have been destroyed during the wait, so self is tested before any member is
    // used.
    if (!self || token.isCancelled())
        co_return;
    // A fold that threw leaves no summary; the old figures are dropped and render() returns to the
    // counting text.
    if (!summary)
        self->m_summary.reset();
    else if (self->m_revision == revision)
        self->m_summary = summary;
    self->render();
}

void DailyReadout::armMidnight()
{
    // The member is emptied as the wake is cancelled, so no used id remains if the return below is
    // taken.
    if (m_midnight)
        clock().cancelWake(*std::exchange(m_midnight, std::nullopt));
    const std::optional<QDateTime> now = ReferenceDate::toDateTime(clock().date());
    if (!now)
        return;
    const QDateTime midnight(now->date().addDays(1), QTime(0, 0));
    const double seconds = double(now->msecsTo(midnight)) / 1000.0;
    // At 23:00 the wait is 3600 seconds. At 23:59:59.8 it would be 0.2 and is raised to 1, so a
    // wake close to midnight cannot repeat in quick succession.
    m_midnight = clock().scheduleWake(clock().now() + Seconds(std::max(seconds, 1.0)), [self = QPointer(this)] {
        if (!self)
            return;
        // This wake has fired, so its id is forgotten before recount() arms the next; otherwise
        // armMidnight would cancel a spent one.
        self->m_midnight.reset();
        self->recount();
    });
}

void DailyReadout::render()
{
    // An error outranks figures from an earlier count, which may still be held.
    const bool counted = !m_store.error() && m_summary;
    if (m_store.error())
        m_first->setText(unavailable);
    else if (!m_summary)
        m_first->setText(counting);
    else
        m_first->setText(wordsText(m_summary->words));
    // Emptied as well as hidden, so that no old number stays in the label.
    m_second->setText(counted ? dictationsText(m_summary->entries) : QString());
    m_second->setVisible(counted);
}

} // namespace cantomelle
