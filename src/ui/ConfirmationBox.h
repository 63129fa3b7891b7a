#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace cantomelle {

// A window-modal question over `parent` with a destructive answer and a cancelling one;
// closing it in any other way counts as the cancelling answer. Opened at once; deletes
// itself when closed.
QMessageBox* openConfirmation(QWidget* parent, const QString& title, const QString& message, const QString& destructive,
    std::function<void()> onDestructive, const QString& cancel, std::function<void()> onCancel);

// The same with an answer that destroys nothing.
QMessageBox* openQuestion(QWidget* parent, const QString& title, const QString& message, const QString& accept,
    std::function<void()> onAccept, const QString& cancel, std::function<void()> onCancel);

} // namespace cantomelle
