/*
 * Runs file dialogs without blocking and turns their signals into a single callback. The chooser's
 * method passes straight to openSavePanel, which sets up the dialog and hands it to openFilePanel
 * for the answer.
 */
#include "ui/SaveLocationChooser.h"

#include "ui/FilePanelFolder.h"

#include <QFileDialog>
#include <QFileInfo>

#include <memory>

namespace cantomelle {

void openFilePanel(QFileDialog* dialog, SaveLocationChooser::Chosen chosen)
{
    // The dialog must be on the heap, and a caller must not use its pointer once it has closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Both handlers share this one slot. Each empties it before calling, so the first signal
    // answers and the later one finds nothing; an accepted file therefore has to be reported
    // before finished, which would answer with none.
    auto answer = std::make_shared<SaveLocationChooser::Chosen>(std::move(chosen));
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

void openSavePanel(QWidget* parent, const QString& suggestedName, const QString& nameFilter,
    SaveLocationChooser::Chosen chosen)
{
    auto* dialog = new QFileDialog(parent, QString(), filePanelFolder());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(nameFilter);
    // Takes what follows the last dot: for "report.json" it is "json", so a typed "notes" is saved
    // as "notes.json".
    dialog->setDefaultSuffix(QFileInfo(suggestedName).suffix());
    dialog->selectFile(suggestedName);
    openFilePanel(dialog, std::move(chosen));
}

void QtSaveLocationChooser::chooseSaveLocation(QWidget* parent, const QString& suggestedName, const QString& nameFilter,
    Chosen chosen)
{
    openSavePanel(parent, suggestedName, nameFilter, std::move(chosen));
}

} // namespace cantomelle
