#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace cantomelle {

class LibraryDialogs;
class LibraryStore;
class Recorder;

// The "Library backups" card's controls: whether the export holds the dictations, export
// and import, the progress line while the store is busy, and a way out of an unfinished
// restore whose backup the user no longer has.
class LibraryBackupControls final : public QWidget {
    Q_OBJECT

public:
    static inline const QString explanation = QStringLiteral(
        "One file with your words, replacements, snippets, notes and, if chosen, your dictations. Import it on "
        "another computer with Import library. Transfer it only where you intend to keep it.");
    static inline const QString forgetDetail = QStringLiteral(
        "What it already added stays. Restoring that backup later adds the rest without duplicates.");

    LibraryBackupControls(LibraryStore& store, Recorder& recorder, LibraryDialogs& dialogs, QWidget* parent = nullptr);

private:
    void update();
    void forgetUnfinishedRestore();
    void showOutcome(const QString& sentence);

    LibraryStore& m_store;
    Recorder& m_recorder;
    LibraryDialogs& m_dialogs;
    QCheckBox* m_includeHistory = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_import = nullptr;
    QWidget* m_progress = nullptr;
    QPushButton* m_forget = nullptr;
    // What the last export wrote or the last restore added.
    QLabel* m_outcome = nullptr;
};

} // namespace cantomelle
