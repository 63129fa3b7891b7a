#pragma once

#include "notes/views/NotesAIConsentSheet.h"
#include "notes/views/NotesAIPageInputs.h"

#include "notes/NotesCapture.h"
#include "notes/NotesSelection.h"
#include "notes/views/NoteEditorDialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace cantomelle {

class Clipboard;
class HairlineDivider;
class LibraryStore;
class NotePage;
class NotesSidebar;
class LibraryAskPanel;
class SegmentedPicker;

// The Notes page: the notes list beside the open note, or the capture pane of the note
// session and an empty state; from 760 pixels wide the list is a 300-pixel column, narrower
// one column shows the open note, or the capture and the list. A page with unsaved changes
// is never replaced without "Discard changes?".
class NotesWorkspace final : public QWidget {
    Q_OBJECT

public:
    static constexpr int wideThreshold = 760;
    static constexpr int sidebarWidth = 300;

    NotesWorkspace(LibraryStore& store, QWidget* capture, Clipboard* clipboard, QWidget* parent = nullptr);
    ~NotesWorkspace() override;

    // The capture in progress; a new one moves the user to it unless the page is dirty.
    void setInProgress(const std::optional<NotesCapture>& capture);
    void newNote();
    // Opens the scratchpad editor on the library's scratchpad text, unless it is open already.
    void openScratchpad();
    NoteEditorDialog* scratchpadEditor() const { return m_scratchpad; }
    void openNote(const QUuid& id);
    // Notes AI for the pages opened from now on, "Ask your notes" and the consent sheet.
    void setNotesAI(NotesAIPageInputs inputs);
    // Recomputed by the caller whenever the account changes.
    void setNotesAIAccess(NotesAIAccess access);
    LibraryAskPanel* askPanel() const;
    NotesAIConsentSheet* consentSheet() const { return m_consentSheet; }

    bool wide() const { return m_wide; }
    NotesSelection& selection() { return m_selection; }
    NotesSidebar& sidebar() const { return *m_sidebar; }
    NotePage* page() const { return m_page; }
    QWidget& emptyDetail() const { return *m_emptyPanel; }
    SegmentedPicker* narrowSwitch() const { return m_switch; }
    // The open "Discard changes?" question; none once answered.
    QMessageBox* question() const { return m_question && m_question->isVisible() ? m_question.data() : nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the pieces go: the list in its column or not, and the detail column's pieces with
    // their stretch, in order.
    struct Arrangement {
        bool wide = true;
        std::vector<std::pair<QWidget*, int>> detail;
        bool operator==(const Arrangement&) const = default;
    };

    void followSelection();
    void toggleAskPanel();
    void presentConsent();
    void askAboutPendingSwitch();
    Arrangement wantedArrangement() const;
    void arrange();
    void refreshEmptyDetail();
    QWidget* buildEmptyPanel();

    LibraryStore& m_store;
    Clipboard* m_clipboard;
    NotesSelection m_selection;
    std::optional<NotesCapture> m_inProgress;
    bool m_wide = true;
    NotesSidebar* m_sidebar;
    QPointer<QWidget> m_capture;
    QWidget* m_sidebarColumn = nullptr;
    HairlineDivider* m_columnDivider = nullptr;
    QVBoxLayout* m_detail = nullptr;
    QWidget* m_emptyPanel = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_emptyDescription = nullptr;
    HairlineDivider* m_captureDivider = nullptr;
    QWidget* m_switchRow = nullptr;
    SegmentedPicker* m_switch = nullptr;
    NotePage* m_page = nullptr;
    std::optional<QUuid> m_pageId;
    // As last placed; none once a piece was replaced.
    std::optional<Arrangement> m_arranged;
    QPointer<QMessageBox> m_question;
    QPointer<NoteEditorDialog> m_scratchpad;
    bool m_scratchpadAwaitsLoad = false;
    std::optional<NotesAIPageInputs> m_notesAI;
    NotesAIAccess m_notesAIAccess = NotesAIAccess::signedOut;
    QPointer<NotesAIConsentSheet> m_consentSheet;
};

} // namespace cantomelle
