/*
 * Builds a two-button message box and opens it without blocking. Both public functions pass
 * through openQuestionBox and differ only in the icon and the role of the first button. The answer
 * arrives later through one of two callbacks, so the caller carries on as soon as the box is open.
 */
#include "ui/ConfirmationBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace cantomelle {

namespace {

QMessageBox* openQuestionBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message,
    const QString& answer, QMessageBox::ButtonRole role, std::function<void()> onAnswer, const QString& cancel,
    std::function<void()> onCancel)
{
    auto* box = new QMessageBox(icon, title, title, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("confirmation"));
    box->setInformativeText(message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* yes = box->addButton(answer, role);
    QPushButton* no = box->addButton(cancel, QMessageBox::RejectRole);
    // Return and Escape both land on the cancelling button, so a hasty key press never triggers
    // the other answer.
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    // Runs once the box has finished; anything but a click on `yes` goes to onCancel. Both
    // callbacks are called unchecked, so neither may be empty.
    QObject::connect(box, &QMessageBox::finished, box,
        [box, yes, onAnswer = std::move(onAnswer), onCancel = std::move(onCancel)] {
            if (box->clickedButton() == yes)
                onAnswer();
            else
                onCancel();
        });
    box->open();
    // The box deletes itself on closing, so the pointer is good only until then.
    return box;
}

} // namespace

QMessageBox* openConfirmation(QWidget* parent, const QString& title, const QString& message, const QString& destructive,
    std::function<void()> onDestructive, const QString& cancel, std::function<void()> onCancel)
{
    return openQuestionBox(parent, QMessageBox::Warning, title, message, destructive, QMessageBox::DestructiveRole,
        std::move(onDestructive), cancel, std::move(onCancel));
}

QMessageBox* openQuestion(QWidget* parent, const QString& title, const QString& message, const QString& accept,
    std::function<void()> onAccept, const QString& cancel, std::function<void()> onCancel)
{
    return openQuestionBox(parent, QMessageBox::Question, title, message, accept, QMessageBox::AcceptRole,
        std::move(onAccept), cancel, std::move(onCancel));
}

} // namespace cantomelle
