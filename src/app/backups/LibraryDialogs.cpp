/*
 * Opens the save panel, the file panel and the confirmation box, and reports each answer through a
 * callback instead of a return value.
 */
#include "app/backups/LibraryDialogs.h"

#include "ui/FilePanelFolder.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace cantomelle {

void QtLibraryDialogs::chooseSaveLocation(QWidget* parent, const QString& suggestedName, const QString& nameFilter,
    Chosen chosen)
{
    openSavePanel(parent, suggestedName, nameFilter, std::move(chosen));
}

void QtLibraryDialogs::chooseFile(QWidget* parent, const QString& title, const QString& nameFilter, Chosen chosen)
{
    auto* dialog = new QFileDialog(parent, title, filePanelFolder());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter);
    openFilePanel(dialog, std::move(chosen));
}

void QtLibraryDialogs::confirm(QWidget* parent, const QString& question, const QString& detail, const QString& action,
    std::function<void()> confirmed)
{
    // The question serves as both the window title and the main text.
    auto* box = new QMessageBox(QMessageBox::Question, question, question, QMessageBox::Cancel, parent);
    box->setInformativeText(detail);
    // Keeps a question that contains markup characters from being rendered as rich text.
    box->setTextFormat(Qt::PlainText);
    QPushButton* take = box->addButton(action, QMessageBox::DestructiveRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // With the box as context, the connection and the stored callback go when the box deletes
    // itself.
    QObject::connect(box, &QMessageBox::buttonClicked, box, [take, confirmed = std::move(confirmed)](QAbstractButton* button) {
        // Cancel emits buttonClicked too, so the clicked button has to be compared.
        if (button == take)
            confirmed();
    });
    // Returns at once, which is why the box must own itself from here on.
    box->open();
}

} // namespace cantomelle
