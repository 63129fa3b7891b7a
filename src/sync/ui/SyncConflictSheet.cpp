/*
 * Shows two versions of one record and sends the user's pick to the model. The constructor builds
 * the copies and buttons, then refresh() derives the enabled and visible state from the model and
 * two flags; it runs again when the model reports a change. send() sets m_attempted and starts
 * sendChoice(), a static coroutine that holds guarded pointers, so the dialog may close while the
 * answer is pending. Success accepts the dialog; failure shows the red line and leaves both
 * choices disabled, since m_attempted is never cleared.
 */
#include "sync/ui/SyncConflictSheet.h"

#include "runtime/TaskHandle.h"
#include "sync/client/SyncModel.h"
#include "sync/ui/SyncScreenLook.h"
#include "sync/ui/SyncValuePreviewText.h"
#include "ui/HairlineDivider.h"
#include "ui/StudioFont.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

namespace cantomelle {

namespace {

constexpr int kSpacing = 16;
constexpr int kBlockSpacing = 24;
constexpr int kColumnSpacing = 8;

QLabel* headline(const QString& text, QWidget* parent)
{
    return SyncScreenLook::text(text, StudioFont::sized(StudioFont::headline, QFont::DemiBold), parent);
}

QLabel* body(const QString& text, QWidget* parent)
{
    return SyncScreenLook::text(text, StudioFont::sized(StudioFont::body), parent);
}

} // namespace

SyncConflictSheet::SyncConflictSheet(SyncModel& model, SyncConflictReview review, QWidget* parent)
    : QDialog(parent), m_model(&model), m_review(std::move(review)), m_presentation(model.presentationID())
{
    setObjectName(QStringLiteral("sync.conflict"));
    setWindowTitle(QStringLiteral("Choose a copy"));
    setWindowModality(Qt::WindowModal);
    // The dialog deletes itself on closing, which is why the coroutine must not keep a plain
    // pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    SyncScreenLook::apply(this);
    setMinimumSize(minimumWidth, minimumHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(SyncScreenLook::sheetPadding, SyncScreenLook::sheetPadding, SyncScreenLook::sheetPadding,
        SyncScreenLook::sheetPadding);
    layout->setSpacing(kSpacing);
    layout->addWidget(
        SyncScreenLook::text(QStringLiteral("Choose a copy"), StudioFont::sized(StudioFont::title2, QFont::DemiBold), this));
    layout->addWidget(SyncScreenLook::text(
        QStringLiteral("Your choice applies to the exact copies shown here. If either changes, open a new review."),
        StudioFont::sized(StudioFont::body), this, true));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sync.conflict.copies"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildCopies());
    layout->addWidget(scroll, 1);
    m_failure = SyncScreenLook::redLine(
        QStringLiteral("The choice could not finish. Close this review, sync again, then review the current copies."), this);
    m_failure->setObjectName(QStringLiteral("sync.choiceFailed"));
    m_failure->hide();
    layout->addWidget(m_failure);

    // The reviewed record does not change while the sheet is open, so the second button's label
    // and colour are settled once here.
    const bool active = m_review.record.isActive();
    auto* cancel = SyncScreenLook::button(QStringLiteral("Cancel"), QString(), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_keep = SyncScreenLook::button(QStringLiteral("Keep this device’s copy"), QStringLiteral("sync.keepLocal"), this);
    connect(m_keep, &QPushButton::clicked, this, [this] { send(false); });
    m_useCloud
        = SyncScreenLook::button(active ? QStringLiteral("Use synced copy") : QStringLiteral("Use synced deletion"),
            QStringLiteral("sync.useCloud"), this);
    m_useCloud->setProperty("destructive", !active);
    if (!active) {
        QPalette destructive = m_useCloud->palette();
        destructive.setColor(QPalette::ButtonText, SyncScreenLook::errorRed());
        m_useCloud->setPalette(destructive);
    }
    connect(m_useCloud, &QPushButton::clicked, this, [this] { send(true); });
    m_buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    m_buttons->setSpacing(kColumnSpacing);
    m_buttons->addWidget(cancel, 0, Qt::AlignLeft);
    m_buttons->addWidget(m_keep, 0, Qt::AlignLeft);
    m_buttons->addWidget(m_useCloud, 0, Qt::AlignLeft);
    // The stretch is item 3 of the layout; resizeEvent() reads items 0 to 2 as the buttons, so
    // nothing else may be put before or between them.
    m_buttons->addStretch(1);
    layout->addLayout(m_buttons);

    connect(&model, &SyncModel::changed, this, &SyncConflictSheet::refresh);
    refresh();
}

QString SyncConflictSheet::shownPrefix(const QString& text)
{
    if (text.size() <= shownCharacters)
        return text;
    // When the limit falls between the halves of a pair, the cut moves back by one: a high
    // surrogate at index 19999 leaves 19999 units, then the ellipsis.
    qsizetype end = shownCharacters;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.first(end) + QStringLiteral("…");
}

std::pair<QString, QString> SyncConflictSheet::shownCopies(const QString& first, const QString& second)
{
    // A huge copy is laid out in part only: shaping a megabyte of text would stall the sheet.
    QString shownFirst = shownPrefix(first);
    QString shownSecond = shownPrefix(second);
    // Equal shortened texts are fine when the copies are equal; only differing copies that look
    // the same go on to the search.
    if (shownFirst != shownSecond || first == second)
        return { std::move(shownFirst), std::move(shownSecond) };
    // When one copy is the start of the other, the loop stops at the shorter length, and that
    // counts as the first difference.
    const qsizetype common = std::min(first.size(), second.size());
    qsizetype differs = 0;
    while (differs < common && first.at(differs) == second.at(differs))
        ++differs;
    // Two copies of 50000 that first differ at 30000 both start at 29800, so the difference sits
    // 200 units into each shown part.
    qsizetype start = std::max<qsizetype>(0, differs - shownBeforeDifference);
    // The two agree before `differs`, so both cut a pair alike.
    if (first.at(start).isLowSurrogate())
        --start;
    const QString cut = start > 0 ? QStringLiteral("…") : QString();
    return { cut + shownPrefix(first.mid(start)), cut + shownPrefix(second.mid(start)) };
}

QSize SyncConflictSheet::sizeHint() const
{
    QSize ideal(idealWidth, idealHeight);
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (shown)
        ideal = ideal.boundedTo(shown->availableSize());
    // The screen bound comes first and the minimum last, so on a very small screen the sheet still
    // asks for at least 420 by 420.
    return ideal.expandedTo(minimumSize());
}

void SyncConflictSheet::keyPressEvent(QKeyEvent* event)
{
    // Either choice changes a copy somewhere; neither is made by a key that also confirms.
    if (SyncScreenLook::isReturnKey(*event)) {
        // Accepting the event stops it here; QDialog would otherwise click the default button, if
        // there is one.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SyncConflictSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // One gap is counted for each button, so hints of 80, 200 and 140 want 420 + 24 = 444; the row
    // is used when the room is at least that.
    int wanted = 0;
    for (int index = 0; index < 3; ++index)
        wanted += m_buttons->itemAt(index)->widget()->sizeHint().width() + m_buttons->spacing();
    const int room = event->size().width() - 2 * SyncScreenLook::sheetPadding;
    m_buttons->setDirection(wanted <= room ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QWidget* SyncConflictSheet::buildCopies()
{
    // Stays null when the state is neither active nor deleted; a sentence then takes the place of
    // the second column.
    const SyncValue* synced = nullptr;
    if (const auto* active = std::get_if<SyncRecord::Active>(&m_review.record.state))
        synced = &active->value;
    else if (const auto* deleted = std::get_if<SyncRecord::Deleted>(&m_review.record.state))
        synced = &deleted->value;
    // Both texts are cut together, because where one starts may depend on the other.
    auto [local, cloud]
        = shownCopies(syncValuePreviewText(m_review.local.value), synced ? syncValuePreviewText(*synced) : QString());

    auto* copies = new QWidget;
    auto* stack = new QVBoxLayout(copies);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kBlockSpacing);
    stack->addWidget(column(QStringLiteral("On this device"), local, copies));
    stack->addWidget(new HairlineDivider(copies));
    if (m_review.record.isActive()) {
        stack->addWidget(column(QStringLiteral("Synced copy"), cloud, copies));
    } else if (synced) {
        stack->addWidget(headline(QStringLiteral("Deleted from sync"), copies));
        stack->addWidget(column(QStringLiteral("Previously synced copy"), cloud, copies));
        stack->addWidget(body(QStringLiteral("Using this deletion removes the matching copy on this device."), copies));
    } else {
        stack->addWidget(body(QStringLiteral("This synced item was permanently removed."), copies));
    }
    stack->addStretch(1);
    return copies;
}

QWidget* SyncConflictSheet::column(const QString& title, const QString& shown, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kColumnSpacing);
    stack->addWidget(headline(title, column));
    QLabel* preview = body(shown, column);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    stack->addWidget(preview);
    return column;
}

void SyncConflictSheet::refresh()
{
    // The review belongs to the presentation seen at construction; once that id changes, or the
    // model is gone, the sheet closes as cancelled.
    if (!m_model || m_model->presentationID() != m_presentation) {
        reject();
        return;
    }
    const bool ready = !m_model->loading() && !m_attempted;
    const bool active = m_review.record.isActive();
    const bool purged = std::holds_alternative<SyncRecord::Purged>(m_review.record.state);
    // Keeping the local copy needs a local value and an active record, so a synced deletion can be
    // accepted or cancelled here but not overruled.
    m_keep->setEnabled(ready && m_review.local.value.has_value() && active);
    m_useCloud->setEnabled(ready && !purged);
    m_failure->setVisible(m_choiceFailed);
}

void SyncConflictSheet::send(bool useCloud)
{
    if (m_attempted || !m_model)
        return;
    // Set before refresh() so that both choices go grey at once and a second click finds the guard
    // above closed.
    m_attempted = true;
    refresh();
    // The review is copied, so the request does not depend on the sheet living on.
    auto sending = [sheet = QPointer(this), model = m_model, review = m_review, useCloud,
                       presentation = m_model->presentationID()] {
        return sendChoice(sheet, model, review, useCloud, presentation);
    };
    spawnDetached(std::move(sending));
}

QCoro::Task<void> SyncConflictSheet::sendChoice(QPointer<SyncConflictSheet> sheet, QPointer<SyncModel> model,
    SyncConflictReview review, bool useCloud, QUuid presentation)
{
    if (!model)
        co_return;
    QCoro::Task<bool> resolving = model->resolveConflict(std::move(review), useCloud);
    const bool done = co_await std::move(resolving);
    // After the wait the sheet or model may be gone or the presentation changed, so all three are
    // checked before the sheet is touched.
    if (!sheet || !model || model->presentationID() != presentation)
        co_return;
    if (done) {
        sheet->accept();
        co_return;
    }
    sheet->m_choiceFailed = true;
    sheet->refresh();
}

} // namespace cantomelle
