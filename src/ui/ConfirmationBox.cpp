#include "ui/ConfirmationBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace cantomelle {

QMessageBox* openConfirmation(QWidget* parent, const QString& title, const QString& message, const QString& destructive,
    std::function<void()> onDestructive, const QString& cancel, std::function<void()> onCancel)
{
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("confirmation"));
    box->setInformativeText(message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* yes = box->addButton(destructive, QMessageBox::DestructiveRole);
    QPushButton* no = box->addButton(cancel, QMessageBox::RejectRole);
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    QObject::connect(box, &QMessageBox::finished, box,
        [box, yes, onDestructive = std::move(onDestructive), onCancel = std::move(onCancel)] {
            if (box->clickedButton() == yes)
                onDestructive();
            else
                onCancel();
        });
    box->open();
    return box;
}

} // namespace cantomelle
