#pragma once

#include "runtime/TaskHandle.h"
#include "store/SavedNote.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cantomelle {

class Clipboard;
class NoteShareButton;
class NoteTextArea;

// A sheet that edits one note value and hands it back through `save`: a title field (not for
// the scratchpad), the body, the save state and sharing. It closes once a save worked; while
// it holds unsaved changes it cannot be dismissed without "Discard changes?". Window-modal;
// deletes itself when closed.
class NoteEditorDialog final : public QDialog {
    Q_OBJECT

public:
    struct Mode {
        bool isExisting = false;
        bool isScratchpad = false;
    };
    // Stores the working copy; throws when it cannot.
    using Save = std::function<QCoro::Task<void>(SavedNote note)>;

    static inline const QString saveFailure
        = QStringLiteral("Couldn’t save. Your draft is still here. Try again or share a copy.");

    NoteEditorDialog(SavedNote note, Mode mode, Save save, Clipboard* clipboard, QWidget* parent);

    bool dirty() const { return !(m_note == m_original); }
    const SavedNote& workingCopy() const { return m_note; }
    QString saveState() const;
    std::optional<QString> error() const;
    NoteTextArea& body() const { return *m_body; }
    QLineEdit* titleField() const { return m_title; }
    QPushButton& saveButton() const { return *m_save; }
    QPushButton& cancelButton() const { return *m_cancel; }
    NoteShareButton& shareButton() const { return *m_share; }
    QMessageBox* question() const { return m_question && m_question->isVisible() ? m_question.data() : nullptr; }

    // Cancel, Escape and closing the window: at once when clean, else after asking.
    void reject() override;

private:
    void refresh();
    void showError(const QString& error);
    void trySave();
    static QCoro::Task<void> runSave(QPointer<NoteEditorDialog> self, Save save, SavedNote note);

    SavedNote m_note;
    const SavedNote m_original;
    const Mode m_mode;
    Save m_saveNote;
    bool m_saving = false;
    TaskHandle<void> m_write;
    QLineEdit* m_title = nullptr;
    NoteTextArea* m_body = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_saveState = nullptr;
    NoteShareButton* m_share = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    QPointer<QMessageBox> m_question;
};

} // namespace cantomelle
