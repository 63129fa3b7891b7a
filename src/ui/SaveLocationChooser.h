#pragma once

#include <QString>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace cantomelle {

// Where to save a file: a save panel that answers later, so that nothing waits on it; tests
// answer in its place.
class SaveLocationChooser {
public:
    // The chosen path, or none when the panel was cancelled.
    using Chosen = std::function<void(std::optional<QString> path)>;

    virtual ~SaveLocationChooser() = default;

    // Opens in the file panel folder suggesting `suggestedName`, whose extension is added to a
    // name typed without one; `nameFilter` is a panel filter such as "JSON files (*.json)".
    virtual void chooseSaveLocation(QWidget* parent, const QString& suggestedName, const QString& nameFilter,
        Chosen chosen) = 0;
};

// Qt's save panel, window-modal over `parent`.
class QtSaveLocationChooser final : public SaveLocationChooser {
public:
    void chooseSaveLocation(QWidget* parent, const QString& suggestedName, const QString& nameFilter,
        Chosen chosen) override;
};

// Opens `dialog` window-modal and answers once, whether a file was taken or the panel closed
// without one; the dialog deletes itself.
void openFilePanel(QFileDialog* dialog, SaveLocationChooser::Chosen chosen);

// The save panel that QtSaveLocationChooser opens.
void openSavePanel(QWidget* parent, const QString& suggestedName, const QString& nameFilter,
    SaveLocationChooser::Chosen chosen);

} // namespace cantomelle
