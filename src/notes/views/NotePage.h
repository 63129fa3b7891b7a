#pragma once

#include "notes/NotesSelection.h"
#include "notes/views/NotesAIPageInputs.h"
#include "runtime/TaskHandle.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace cantomelle {

class AskBox;
class Clipboard;
class LibraryStore;
class NoteSummaryController;
class NoteSummaryTab;
class NotesAskThread;
class NoteShareButton;
class NoteTextArea;
class NoteTranscriptView;
class PrimaryButton;
class SegmentedPicker;

// One opened note: its title, the user's thoughts and the transcript, edited on a working
// copy that reaches the library only through Save; Delete removes it, Share copies or saves
// its text. It tells `dirtyChanged` whether the copy differs from the note as opened or last
// saved, and asks before Back throws changes away.
class NotePage final : public QWidget {
    Q_OBJECT

public:
    enum class Tab { thoughts, transcript, summary };

    struct Actions {
        std::function<void()> close;
        std::function<void(bool dirty)> dirtyChanged;
    };

    static inline const QString saveFailure
        = QStringLiteral("Couldn’t save. Your note is still here. Try again or share a copy.");
    static inline const QString deleteFailure = QStringLiteral("Couldn’t delete this note. It is still in your library.");

    // With `notesAI` the page has the Summary tab and the ask box.
    NotePage(LibraryStore& store, const OpenedNote& opened, Clipboard* clipboard, Actions actions,
             QWidget* parent = nullptr, std::optional<NotesAIPageInputs> notesAI = std::nullopt);
    ~NotePage() override;

    // The tab a note opens on: the transcript for turns, else the thoughts when there are any,
    // else the transcript for a body, else the thoughts.
    static Tab initialTab(const SavedNote& note);

    void setShowsBack(bool shows);
    bool dirty() const { return !(m_note == m_original); }
    const SavedNote& workingCopy() const { return m_note; }
    bool isExisting() const { return m_isExisting; }
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    // The save state: "Unsaved changes", "Saved on this computer" or "Save when you’re ready".
    QString saveState() const;
    std::optional<QString> error() const;

    void goBack();
    void save();
    // Asks for a summary of the page's note as it is now.
    void summarize();
    // Shows notes AI as the account now allows.
    void setNotesAIAccess(NotesAIAccess access);
    NoteSummaryTab* summaryTab() const { return m_summaryTab; }
    AskBox* askBox() const { return m_askBox; }
    void confirmDelete();

    QLineEdit& titleField() const { return *m_title; }
    NoteTextArea& thoughtsEditor() const { return *m_thoughts; }
    NoteTranscriptView& transcript() const { return *m_transcript; }
    PrimaryButton& saveButton() const { return *m_save; }
    QToolButton& deleteButton() const { return *m_delete; }
    NoteShareButton& shareButton() const { return *m_share; }
    QToolButton& backButton() const { return *m_back; }
    QMessageBox* question() const { return m_question && m_question->isVisible() ? m_question.data() : nullptr; }

private:
    QWidget* buildHeader();
    void edit(const SavedNote& note);
    void refresh();
    void setError(std::optional<QString> error);
    void deleteFromLibrary();
    static QCoro::Task<void> runSave(QPointer<NotePage> self, LibraryStore& store, SavedNote note);
    static QCoro::Task<void> runDelete(QPointer<NotePage> self, LibraryStore& store, QUuid id);
    static QCoro::Task<void> runSummary(QPointer<NotePage> self, std::shared_ptr<NoteSummaryController> controller,
        LibraryStore& store, SavedNote note, bool existing);
    void buildNotesAI(QBoxLayout& column);

    LibraryStore& m_store;
    Clipboard* m_clipboard;
    Actions m_actions;
    SavedNote m_note;
    SavedNote m_original;
    bool m_isExisting;
    Tab m_tab;
    std::optional<bool> m_reportedDirty;
    bool m_working = false;
    TaskHandle<void> m_write;

    QToolButton* m_back = nullptr;
    QLabel* m_saveState = nullptr;
    NoteShareButton* m_share = nullptr;
    QToolButton* m_delete = nullptr;
    PrimaryButton* m_save = nullptr;
    QLineEdit* m_title = nullptr;
    SegmentedPicker* m_tabs = nullptr;
    QLabel* m_error = nullptr;
    QStackedWidget* m_content = nullptr;
    NoteTextArea* m_thoughts = nullptr;
    NoteTranscriptView* m_transcript = nullptr;
    QPointer<QMessageBox> m_question;
    std::optional<NotesAIPageInputs> m_notesAI;
    std::shared_ptr<NoteSummaryController> m_summaries;
    std::shared_ptr<NotesAskThread> m_asking;
    NoteSummaryTab* m_summaryTab = nullptr;
    AskBox* m_askBox = nullptr;
};

} // namespace cantomelle
