#pragma once

#include "ui/SaveLocationChooser.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace cantomelle {

// The file panels and the confirmation of the library's backup and import controls, all
// answering later so that nothing waits on them; tests answer in their place.
class LibraryDialogs : public SaveLocationChooser {
public:
    // One existing file matching the name filter ("JSON files (*.json)").
    virtual void chooseFile(QWidget* parent, const QString& title, const QString& nameFilter, Chosen chosen) = 0;
    // `confirmed` runs only when the user takes `action`.
    virtual void confirm(QWidget* parent, const QString& question, const QString& detail, const QString& action,
        std::function<void()> confirmed)
        = 0;
};

// Qt's file dialogs and message box, opened window-modal.
class QtLibraryDialogs final : public LibraryDialogs {
public:
    void chooseSaveLocation(QWidget* parent, const QString& suggestedName, const QString& nameFilter,
        Chosen chosen) override;
    void chooseFile(QWidget* parent, const QString& title, const QString& nameFilter, Chosen chosen) override;
    void confirm(QWidget* parent, const QString& question, const QString& detail, const QString& action,
        std::function<void()> confirmed) override;
};

} // namespace cantomelle
