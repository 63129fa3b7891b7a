/*
 * Asks the person to confirm sharing a set of entries with another app and keeps the Share button
 * true to the clock while the dialog is open. checkReadiness tries to build a share snapshot for
 * the present moment; the outcome sets both the button and the expiry line. It then schedules a
 * wake for the next moment at which the outcome can change, and that wake runs the same check
 * again. The offer itself stays as it was given, so time is the only thing that alters readiness
 * here.
 */
#include "context/ui/ContextShareConfirmation.h"

#include "context/ContextShareSnapshot.h"
#include "context/ui/ContextSheet.h"
#include "context/ui/PlainScrollArea.h"
#include "runtime/ReferenceDate.h"
#include "ui/OutlinedBox.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int contentPadding = 24;
constexpr int contentSpacing = 14;
constexpr QSize minimumSheet(480, 420);
constexpr QSize idealSheet(560, 520);

// With one entry the line ends in "these 1 entry:", with three in "these 3 entries:".
QString countLine(const ContextShareOffer& offer)
{
    const std::size_t count = offer.exported.entries.size();
    return offer.app.name + QStringLiteral(" will be able to read these %1 %2:")
                                .arg(count)
                                .arg(count == 1 ? QStringLiteral("entry") : QStringLiteral("entries"));
}

// makeContextShareSnapshot throws when it cannot build a snapshot for this moment. That is an
// expected answer here, so it becomes an empty optional, which the dialog shows as not ready.
std::optional<ContextShareSnapshot> snapshotAt(const ContextExport& exported, double now)
{
    try {
        return makeContextShareSnapshot(exported, now);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QWidget* entryBlock(const ContextEntry& entry, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* heading = plainLabel(label(entry.section) + QStringLiteral(" \u00B7 ") + label(entry.kind),
        StudioFont::sized(StudioFont::caption), block);
    setTextColor(heading, studioSecondaryText());
    column->addWidget(heading);
    QLabel* text = plainLabel(entry.text, StudioFont::sized(StudioFont::body), block);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(text);
    return block;
}

QWidget* entriesView(const ContextExport& exported, QWidget* parent)
{
    auto* box = new OutlinedBox(8, parent);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    QScrollArea* scroll = plainScrollArea(box);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    for (const ContextEntry& entry : exported.entries)
        column->addWidget(entryBlock(entry, list));
    // The stretch takes up spare height, so a short list stays at the top instead of spreading its
    // entries over the box.
    column->addStretch(1);
    scroll->setWidget(list);
    boxLayout->addWidget(scroll);
    return box;
}

} // namespace

ContextShareConfirmation::ContextShareConfirmation(ContextShareOffer offer, std::function<void()> confirm, QWidget* parent)
    : QDialog(parent), m_offer(std::move(offer))
{
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    const QString title = QStringLiteral("Share with ") + m_offer.app.name + u'?';
    setWindowTitle(title);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(contentPadding, contentPadding, contentPadding, contentPadding);
    column->setSpacing(contentSpacing);
    m_count = plainLabel(countLine(m_offer), StudioFont::sized(StudioFont::callout), content);
    column->addWidget(m_count);
    column->addWidget(entriesView(m_offer.exported, content), 1);
    m_expiry = plainLabel(QString(), StudioFont::sized(StudioFont::callout), content);
    m_expiry->setObjectName(QStringLiteral("context.sharing.expiry"));
    column->addWidget(m_expiry);
    QLabel* note = plainLabel(QStringLiteral("Sources stay on this computer. Changes you make later stay here too, until "
                                             "you share again."),
        StudioFont::sized(StudioFont::caption), content);
    setTextColor(note, studioSecondaryText());
    column->addWidget(note);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    m_share = new PrimaryButton(QStringLiteral("Share"), false);
    m_share->setObjectName(QStringLiteral("context.sharing.confirm"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // `confirm` is called without a check, so the caller must pass a real function. The click does
    // not close the dialog here; that is left to the callback.
    connect(m_share, &QPushButton::clicked, this, [confirm = std::move(confirm)] { confirm(); });

    m_sheet = new ContextSheet(title, cancel, m_share, content, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sheet);
    setMinimumSize(minimumSheet);
    resize(idealSheet);
    // Runs last because it writes to the button and the expiry label, which must exist by then.
    checkReadiness();
}

// A wake still pending would otherwise stay scheduled after the dialog is gone.
ContextShareConfirmation::~ContextShareConfirmation()
{
    if (m_wake)
        clock().cancelWake(*m_wake);
}

bool ContextShareConfirmation::shareable() const
{
    // Readiness is kept in the button alone, so this answer matches what the person can click.
    return m_share->isEnabled();
}

QString ContextShareConfirmation::countText() const
{
    return m_count->text();
}

QString ContextShareConfirmation::expiryText() const
{
    return m_expiry->text();
}

void ContextShareConfirmation::checkReadiness()
{
    // The snapshot serves only as a test and as the source of the expiry date; it is dropped
    // afterwards and not handed to `confirm`.
    const std::optional<ContextShareSnapshot> snapshot = snapshotAt(m_offer.exported, clock().date());
    m_share->setEnabled(snapshot.has_value());
    m_expiry->setText(snapshot ? QStringLiteral("Until ") + ReferenceDate::format(snapshot->expiresAt, QStringLiteral("yMMMMd"))
                + QStringLiteral(", or until you stop sharing.")
                               : QStringLiteral("One of these entries needs a fresh review before it can be shared."));
    scheduleNextCheck();
}

void ContextShareConfirmation::scheduleNextCheck()
{
    // Dropping the earlier wake first keeps at most one pending, however often the check runs.
    if (m_wake)
        clock().cancelWake(*m_wake);
    m_wake.reset();
    // The next review time or expiry still ahead is when readiness can change.
    const double now = clock().date();
    std::optional<double> next;
    for (const ContextEntry& entry : m_offer.exported.entries) {
        if (!entry.approval)
            continue;
        // Both times matter, as a review time may still lie ahead. With `now` at 100, one entry
        // reviewed at 50 and expiring at 400, and another reviewed at 120 and expiring at 300, the
        // wakes come at 120, 300 and 400. Only moments strictly after `now` count, or a moment
        // just reached would be scheduled again without delay.
        for (const double moment : { entry.approval->reviewedAt, entry.approval->expiresAt }) {
            if (moment > now && (!next || moment < *next))
                next = moment;
        }
    }
    // With no moment ahead, time can no longer change the result, so no wake is set.
    if (!next)
        return;
    const QPointer<ContextShareConfirmation> alive(this);
    // The moments are dates, while scheduleWake takes a time based on now(), so the distance
    // between the dates is added to now(). A wake that comes a little early finds its moment still
    // ahead and is simply scheduled again.
    m_wake = clock().scheduleWake(clock().now() + Seconds(*next - now), [alive] {
        if (!alive)
            return;
        // This wake has fired, so its handle is cleared before the check; otherwise
        // scheduleNextCheck would try to cancel it.
        alive->m_wake.reset();
        alive->checkReadiness();
    });
}

void ContextShareConfirmation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Time may have passed since the constructor's check or while the dialog was hidden, so
    // readiness is worked out again whenever it is shown.
    checkReadiness();
}

} // namespace cantomelle
