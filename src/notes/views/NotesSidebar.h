#pragma once

#include "notes/NoteSearchIndex.h"
#include "notes/NotesCapture.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QToolButton;
class QVBoxLayout;

namespace cantomelle {

class LibraryStore;
class NoteInProgressRow;
class NotesListModel;

// The list side of the Notes page: the search field and "New note", the recorder row, the
// saved notes by date, the empty state, and the library's earlier scratchpad text. Its rows
// only ask for a switch through the actions; it re-reads the library when that changes.
class NotesSidebar final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> newNote;
        std::function<void()> showCapture;
        std::function<void(const QUuid& id)> openNote;
        std::function<void()> openScratchpad;
    };

    NotesSidebar(LibraryStore& store, Actions actions, QWidget* parent = nullptr);
    ~NotesSidebar() override;

    void setCapture(const std::optional<NotesCapture>& capture);
    // The stored note whose page is open (none: nothing, or a new note); `captureShown`
    // highlights the recorder row.
    void setHighlight(std::optional<QUuid> openNote, bool captureShown);
    // Re-reads the library's notes and scratchpad.
    void refresh();
    // Shows "Ask your notes" in the header, which calls `toggle`.
    void offerAsk(std::function<void()> toggle);
    // The library ask panel between the header and the list; none removes it.
    void setAskPanel(QWidget* panel);
    QWidget* askPanel() const { return m_askPanel; }

    QLineEdit& searchField() const { return *m_search; }
    QListView& list() const { return *m_list; }
    NotesListModel& model() const { return *m_model; }
    NoteInProgressRow& recorderRow() const { return *m_recorder; }
    QWidget& emptyState() const { return *m_empty; }
    QWidget& scratchpadSection() const { return *m_scratchpad; }

private:
    QWidget* buildHeader();
    QWidget* buildEmptyState();
    QWidget* buildScratchpadSection();

    LibraryStore& m_store;
    Actions m_actions;
    QVBoxLayout* m_column = nullptr;
    QToolButton* m_ask = nullptr;
    QWidget* m_askPanel = nullptr;
    NoteSearchIndex m_index;
    QLineEdit* m_search = nullptr;
    NoteInProgressRow* m_recorder = nullptr;
    NotesListModel* m_model = nullptr;
    QListView* m_list = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_emptyDescription = nullptr;
    QWidget* m_scratchpad = nullptr;
    QLabel* m_scratchpadText = nullptr;
};

} // namespace cantomelle
