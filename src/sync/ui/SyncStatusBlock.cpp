/*
 * Shows the model's sync state as a column of lines that are built once and then only hidden,
 * shown or reworded. `showState` reads the model and sets each line and the button; nothing here
 * listens to the model, so the owner has to call it after a change. A click on the button is
 * passed on as `syncNowClicked`, and starting the pass is left to the receiver. `shownLines` reads
 * the result back from the widgets themselves.
 */
#include "sync/ui/SyncStatusBlock.h"

#include "runtime/ReferenceDate.h"
#include "sync/client/SyncModel.h"
#include "sync/ui/SyncScreenLook.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace cantomelle {

namespace {

constexpr int kSpacing = 10;
constexpr int kProgressWidth = 120;

// `reviewChanged` breaks out to the last return, which also gives the function a value on every
// path.
QString failureText(SyncModelFailure failure)
{
    switch (failure) {
    case SyncModelFailure::accountUnavailable:
        return QStringLiteral("Check your account connection, then try again.");
    case SyncModelFailure::unavailable:
        return QStringLiteral("Sync could not finish. Try again; changed copies may need a fresh review.");
    case SyncModelFailure::notAuthorized:
        return QStringLiteral("Sync access could not be confirmed. Check that you’re signed in under Account.");
    case SyncModelFailure::storageUnavailable:
        return QStringLiteral("The local sync file could not be read or saved. Try again before making another change.");
    case SyncModelFailure::reviewChanged:
        break;
    }
    return QStringLiteral("The sync state changed while this confirmation was open. Review your choice and try again.");
}

QLabel* line(const QString& text, QWidget* parent)
{
    return SyncScreenLook::text(text, StudioFont::sized(StudioFont::body), parent);
}

// Shows or hides one line. A null `text`, the default, leaves the wording alone: lines with fixed
// words pass none, and a hidden line keeps its old words until it is shown again. Equal text is
// not set a second time.
void showLine(QLabel* label, bool shown, const QString& text = {})
{
    if (shown && !text.isNull() && label->text() != text)
        label->setText(text);
    label->setVisible(shown);
}

} // namespace

SyncStatusBlock::SyncStatusBlock(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sync.status"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setAccessibleName(QStringLiteral("Updating sync…"));
    auto* loadingRow = new QHBoxLayout(m_loading);
    loadingRow->setContentsMargins(0, 0, 0, 0);
    auto* progress = new QProgressBar(m_loading);
    // An equal minimum and maximum of 0 makes the bar a busy indicator, as the length of the work
    // is not known.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(kProgressWidth);
    progress->setAccessibleName(QStringLiteral("Updating sync…"));
    loadingRow->addWidget(progress);
    loadingRow->addWidget(line(QStringLiteral("Updating sync…"), m_loading), 1);
    column->addWidget(m_loading);

    m_signIn = line(QStringLiteral("Sign in to a configured Cantomelle account to use sync."), this);
    column->addWidget(m_signIn);
    m_message = SyncScreenLook::redLine(QString(), this);
    m_message->setObjectName(QStringLiteral("message"));
    column->addWidget(m_message);
    m_failure = SyncScreenLook::redLine(QString(), this);
    m_failure->setObjectName(QStringLiteral("sync.failure"));
    column->addWidget(m_failure);
    m_pauseWarning = SyncScreenLook::redLine(QStringLiteral("This device will skip the paused sync for this session. "
                                                            "Retry before closing the app to save the pause."),
        this);
    column->addWidget(m_pauseWarning);
    m_pending = line(QString(), this);
    m_pending->setObjectName(QStringLiteral("sync.pending"));
    column->addWidget(m_pending);
    m_anotherPass = line(QStringLiteral("More work remains. Continue syncing to check the next batch."), this);
    column->addWidget(m_anotherPass);
    m_lastPass = SyncScreenLook::text(QString(), StudioFont::sized(StudioFont::footnote), this, true);
    m_lastPass->setObjectName(QStringLiteral("lastPass"));
    column->addWidget(m_lastPass);
    m_syncNow = SyncScreenLook::button(QStringLiteral("Sync now"), QStringLiteral("sync.now"), this);
    column->addWidget(m_syncNow, 0, Qt::AlignLeft);
    // The click is forwarded signal to signal, so a disabled button emits nothing.
    connect(m_syncNow, &QPushButton::clicked, this, &SyncStatusBlock::syncNowClicked);
}

// Only 1 takes the singular: 1 gives "1 change waiting to sync", 3 gives "3 changes waiting to
// sync". Zero would read "0 changes", but `showState` hides the line below 1.
QString SyncStatusBlock::pendingText(int count)
{
    if (count == 1)
        return QStringLiteral("1 change waiting to sync");
    return QString::number(count) + QStringLiteral(" changes waiting to sync");
}

// Sets every line anew on each call, so no line depends on the state before. `message` is the
// owner's own text, shown apart from the model's failure; both can be visible at once.
void SyncStatusBlock::showState(const SyncModel& model, const std::optional<QString>& message)
{
    m_loading->setVisible(model.loading());
    showLine(m_signIn, !model.hasClient());
    showLine(m_message, message.has_value(), message.value_or(QString()));
    // The failure is optional and is read only when present; the null string passed otherwise
    // leaves the hidden label untouched.
    showLine(m_failure, model.failure().has_value(),
        model.failure() ? failureText(*model.failure()) : QString());
    // One unconfirmed pause in any scope is enough for the warning, which does not name the scope.
    showLine(m_pauseWarning, !model.unconfirmedPauses().empty());
    showLine(m_pending, model.pendingCount() >= 1, pendingText(model.pendingCount()));
    showLine(m_anotherPass, !model.needsAnotherPass().empty());
    showLine(m_lastPass, model.lastPassAt().has_value(),
        model.lastPassAt() ? QStringLiteral("Last pass: ") + ReferenceDate::format(*model.lastPassAt(), QStringLiteral("yMMMdjmm"))
                           : QString());
    const auto& unconfirmed = model.unconfirmedPauses();
    // A scope whose pause is unconfirmed does not count as something to sync. With library and
    // history enabled and history unconfirmed, library still enables the button; with both
    // unconfirmed, or no scope enabled, it stays disabled.
    const bool anyToSync = std::any_of(model.enabledScopes().begin(), model.enabledScopes().end(),
        [&](SyncScope scope) { return !unconfirmed.contains(scope); });
    // All three must hold: nothing is loading, some scope can sync, and there is a client.
    m_syncNow->setEnabled(!model.loading() && anyToSync && model.hasClient());
}

// Asks `isHidden`, which tells a line's own setting. `isVisible` would be false for every line
// while the block itself is off screen.
QStringList SyncStatusBlock::shownLines() const
{
    QStringList lines;
    // The loading row is a container without text, so its accessible name stands in for it.
    if (!m_loading->isHidden())
        lines << m_loading->accessibleName();
    // The list repeats the order in which the constructor added the lines; a new line has to be
    // added in both places.
    for (const QLabel* label : { m_signIn, m_message, m_failure, m_pauseWarning, m_pending, m_anotherPass, m_lastPass })
        if (!label->isHidden())
            lines << label->text();
    return lines;
}

} // namespace cantomelle
