#include "app/backups/LibraryDialogs.h"

#include "ui/FilePanelFolder.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace cantomelle {

namespace {

// Answers once, whether a file was taken or the panel closed without one.
void openPanel(QFileDialog* dialog, LibraryDialogs::Chosen chosen)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto answer = std::make_shared<LibraryDialogs::Chosen>(std::move(chosen));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answer](const QString& path) {
        if (auto call = std::exchange(*answer, {}))
            call(path);
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [answer](int) {
        if (auto call = std::exchange(*answer, {}))
            call(std::nullopt);
    });
    dialog->open();
}

} // namespace

void QtLibraryDialogs::chooseSaveLocation(QWidget* parent, const QString& suggestedName, Chosen chosen)
{
    auto* dialog = new QFileDialog(parent, QString(), filePanelFolder());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(QStringLiteral("JSON files (*.json)"));
    dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->selectFile(suggestedName);
    openPanel(dialog, std::move(chosen));
}

void QtLibraryDialogs::chooseFile(QWidget* parent, const QString& title, const QString& nameFilter, Chosen chosen)
{
    auto* dialog = new QFileDialog(parent, title, filePanelFolder());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter);
    openPanel(dialog, std::move(chosen));
}

void QtLibraryDialogs::confirm(QWidget* parent, const QString& question, const QString& detail, const QString& action,
    std::function<void()> confirmed)
{
    auto* box = new QMessageBox(QMessageBox::Question, question, question, QMessageBox::Cancel, parent);
    box->setInformativeText(detail);
    box->setTextFormat(Qt::PlainText);
    QPushButton* take = box->addButton(action, QMessageBox::DestructiveRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [take, confirmed = std::move(confirmed)](QAbstractButton* button) {
        if (button == take)
            confirmed();
    });
    box->open();
}

} // namespace cantomelle
