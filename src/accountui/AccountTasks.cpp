/*
 * Runs account entries detached from the view that starts them, with model and entry copied into
 * the coroutine, and builds the buttons and secondary labels the account views share.
 */
#include "accountui/AccountTasks.h"

#include "account/AccountModel.h"
#include "runtime/TaskHandle.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QLabel>
#include <QPushButton>

namespace cantomelle {

namespace {

QCoro::Task<void> perform(QPointer<AccountModel> model, AccountEntry entry)
{
    // The task runs on a later turn, so the model may have been destroyed since the click.
    if (!model)
        co_return;
    try {
        // `entry` stays in this frame until the await ends, so a callable's captures outlive the
        // coroutine it returned.
        QCoro::Task<void> running = entry(*model);
        co_await running;
    } catch (const AccountError&) {
        // A refused entry: the model shows what it published.
    }
}

} // namespace

void startAccountTask(QPointer<AccountModel> model, AccountEntry entry)
{
    auto task = [model, entry = std::move(entry)] { return perform(model, entry); };
    spawnDetached(std::move(task));
}

QPushButton* accountButton(const QString& text, const QString& name, bool destructive, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(StudioFont::sized(13));
    if (destructive)
        setTextColor(button, QColor(255, 69, 58));
    return button;
}

QWidget* secondaryText(const QString& text, int size, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(size), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

} // namespace cantomelle
