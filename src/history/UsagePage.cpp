/*
 * Shows totals of the saved history and reloads them on request. refresh() stamps a new request id
 * and spawns run(), which renders the waiting state, sleeps for the coalescing time, awaits the
 * load and renders again. Only a run whose id still equals m_request may store its result in
 * m_summary and m_failed, the two members that render() turns into widgets. The introduction and
 * the refresh button are built once in the constructor; what stands between them hangs from
 * m_shown and is replaced on each render.
 */
#include "history/UsagePage.h"

#include "runtime/Clock.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace cantomelle {

namespace {

// A rounded panel, filled or outlined.
class RoundedPanel final : public QWidget {
public:
    RoundedPanel(QColor fill, QColor outline, qreal radius, QWidget* parent)
        : QWidget(parent), m_fill(fill), m_outline(outline), m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset keeps the whole outline inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        painter.fillPath(path, m_fill);
        painter.setPen(m_outline);
        painter.drawPath(path);
    }

private:
    QColor m_fill;
    QColor m_outline;
    qreal m_radius;
};

// A section of the page on its own surface.
QWidget* surface(QWidget* parent, QVBoxLayout*& layout)
{
    auto* frame = new RoundedPanel(QColor(17, 17, 19), Qt::transparent, 10, parent);
    frame->setObjectName(QStringLiteral("usage-surface"));
    layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    return frame;
}

QLabel* footnote(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(StudioFont::callout), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

QWidget* valueRow(const QString& label, const QString& value, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plainLabel(label, StudioFont::sized(13), row), 1);
    QLabel* shown = plainLabel(value, StudioFont::sized(13, QFont::Medium), row);
    shown->setObjectName(QStringLiteral("usage-value"));
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(shown);
    // Label and value are also set on the row itself, so that assistive tools can read the pair as
    // one item.
    row->setAccessibleName(label);
    row->setAccessibleDescription(value);
    return row;
}

QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    return plainLabel(text, StudioFont::sized(15, QFont::DemiBold), parent);
}

// Takes the first character of the locale's long time format that is not a letter, space or quote:
// "HH.mm.ss t" gives a full stop. A format without one falls back to a colon.
QString timeSeparator(const QLocale& locale)
{
    for (const QChar c : locale.timeFormat(QLocale::LongFormat)) {
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return QString(c);
    }
    return QStringLiteral(":");
}

} // namespace

QString UsagePage::paceText(const UsageSummary& summary, const QLocale& locale)
{
    // The negated comparison makes a NaN duration count as not measured too, and keeps zero out of
    // the division below.
    if (!(summary.recordedSeconds > 0) || summary.recognizedWords <= 0)
        return notMeasured;
    // For example, 5 words in 120 seconds are 2.5 a minute and show as 2, while 7 words give 3.5
    // and show as 4.
    const double pace = double(summary.recognizedWords) * 60.0 / summary.recordedSeconds;
    // nearbyint rounds half to even in the default rounding mode.
    return locale.toString(qint64(std::nearbyint(pace)));
}

QString UsagePage::durationText(double seconds, const QLocale& locale)
{
    // NaN, infinite, zero and negative durations all count as 0; llround has no usable result for
    // the non-finite ones. 3725.4 becomes 3725, shown as 1:02:05 where the separator is a colon.
    // Hours are not wrapped at 24.
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(std::llround(seconds)) : 0;
    const QString separator = timeSeparator(locale);
    return locale.toString(whole / 3600) + separator + QStringLiteral("%1").arg(whole / 60 % 60, 2, 10, QChar(u'0'))
        + separator + QStringLiteral("%1").arg(whole % 60, 2, 10, QChar(u'0'));
}

UsagePage::UsagePage(Load load, QWidget* parent) : QWidget(parent), m_load(std::move(load))
{
    setObjectName(QStringLiteral("usage-page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);

    auto* content = new QWidget(scroll);
    auto* centred = new QHBoxLayout(content);
    centred->setContentsMargins(28, 28, 28, 28);
    auto* column = new RoundedPanel(Qt::transparent, studioHairline(), 14, content);
    column->setObjectName(QStringLiteral("usage-column"));
    column->setMaximumWidth(760);
    auto* sections = new QVBoxLayout(column);
    sections->setContentsMargins(24, 24, 24, 24);
    sections->setSpacing(20);
    centred->addWidget(column, 1);
    scroll->setWidget(content);

    QVBoxLayout* intro = nullptr;
    sections->addWidget(surface(column, intro));
    intro->addWidget(sectionTitle(introTitle, column));
    intro->addWidget(footnote(introText, column));

    m_state = new QVBoxLayout;
    m_state->setSpacing(20);
    sections->addLayout(m_state);

    QVBoxLayout* refreshing = nullptr;
    sections->addWidget(surface(column, refreshing));
    auto* button = new QPushButton(refreshTitle, column);
    button->setObjectName(QStringLiteral("usage.refresh"));
    connect(button, &QPushButton::clicked, this, &UsagePage::refresh);
    refreshing->addWidget(button, 0, Qt::AlignLeft);
    sections->addStretch();

    // Comes last because a run renders into m_state, which has to exist by then.
    refresh();
}

void UsagePage::refresh()
{
    m_request = QUuid::createUuid();
    // The lambda captures copies and a QPointer rather than this, so a run can notice that the
    // page is gone.
    m_loading = spawn([self = QPointer(this), load = m_load, request = m_request](CancelToken token) {
        return run(self, load, request, token);
    });
}

// A static coroutine with parameters taken by value: they live in its frame across each co_await,
// and self turns null if the page is deleted meanwhile.
QCoro::Task<void> UsagePage::run(QPointer<UsagePage> self, Load load, QUuid request, CancelToken token)
{
    if (!self)
        co_return;
    self->m_failed = false;
    // Totals from an earlier load stay on screen during the wait, since render() shows the
    // progress bar only while m_summary is empty.
    self->render();
    std::optional<UsageSummary> summary;
    try {
        co_await clock().sleepFor(coalescing, token);
        summary = co_await load(token);
    } catch (const std::exception&) {
    }
    // Checked again because the page may have gone or a newer refresh may have started during the
    // awaits. An exception leaves summary empty whatever its cause, so a cancelled run has to
    // leave here or it would be shown as a failure.
    if (!self || token.isCancelled() || self->m_request != request)
        co_return;
    // A failed load also clears the earlier totals, which lets render() reach the failure text.
    self->m_summary = summary;
    self->m_failed = !summary;
    self->render();
}

void UsagePage::render()
{
    // Deleting the container takes its rows and its place in m_state with it, so one set of
    // widgets remains after each render.
    delete m_shown;
    m_shown = new QWidget(this);
    auto* shown = new QVBoxLayout(m_shown);
    shown->setContentsMargins(0, 0, 0, 0);
    shown->setSpacing(20);
    m_state->addWidget(m_shown);
    const QLocale locale;
    if (!m_summary) {
        QVBoxLayout* state = nullptr;
        shown->addWidget(surface(m_shown, state));
        if (m_failed) {
            state->addWidget(footnote(failedText, m_shown));
        } else {
            auto* progress = new QProgressBar(m_shown);
            progress->setRange(0, 0);
            progress->setTextVisible(false);
            progress->setMaximumHeight(4);
            state->addWidget(progress);
            state->addWidget(footnote(countingText, m_shown));
        }
        return;
    }
    QVBoxLayout* saved = nullptr;
    shown->addWidget(surface(m_shown, saved));
    saved->addWidget(sectionTitle(savedHistoryTitle, m_shown));
    saved->addWidget(valueRow(wordsLabel, locale.toString(m_summary->words), m_shown));
    saved->addWidget(valueRow(entriesLabel, locale.toString(m_summary->entries), m_shown));
    if (m_summary->blankEntries >= 1)
        saved->addWidget(valueRow(blankLabel, locale.toString(m_summary->blankEntries), m_shown));

    QVBoxLayout* pace = nullptr;
    shown->addWidget(surface(m_shown, pace));
    pace->addWidget(sectionTitle(paceTitle, m_shown));
    QWidget* paceRow = valueRow(paceLabel, paceText(*m_summary, locale), m_shown);
    paceRow->setObjectName(QStringLiteral("usage.pace"));
    pace->addWidget(paceRow);
    pace->addWidget(valueRow(timedLabel, durationText(m_summary->recordedSeconds, locale), m_shown));
    pace->addWidget(valueRow(timedEntriesLabel, locale.toString(m_summary->timedEntries), m_shown));
    pace->addWidget(footnote(paceNote, m_shown));
    pace->addWidget(footnote(exclusionNote, m_shown));
}

} // namespace cantomelle
