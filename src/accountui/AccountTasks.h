#pragma once

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

class QPushButton;
class QWidget;

namespace cantomelle {

class AccountModel;

// One model entry a control starts.
using AccountEntry = std::function<QCoro::Task<void>(AccountModel& model)>;

// Starts `entry` on the next turn of the main loop and lets it run to its end, even when the
// view that started it goes; what it changes comes back through the model's published values.
void startAccountTask(QPointer<AccountModel> model, AccountEntry entry);

// A push button with `text` and the identifier `name`; red text for a destructive one.
QPushButton* accountButton(const QString& text, const QString& name, bool destructive, QWidget* parent);

// A wrapping plain text in the secondary colour at `size`.
QWidget* secondaryText(const QString& text, int size, QWidget* parent);

} // namespace cantomelle
