#pragma once

#include "notes/ai/NotesAIAccess.h"
#include "store/SavedNote.h"

#include <QScrollArea>

#include <memory>

class QVBoxLayout;

namespace cantomelle {

class NoteSummaryController;

// A note page's Summary tab: the stored summary or the prompt to make one, the progress while
// a request runs and the failure of the last one; signed out, the sign-in card alone. It sends
// nothing itself: its buttons ask the page to summarize.
class NoteSummaryTab final : public QScrollArea {
    Q_OBJECT

public:
    NoteSummaryTab(std::shared_ptr<NoteSummaryController> controller, NotesAIAccess access, QWidget* parent = nullptr);

    void setNote(const SavedNote& note);
    void setAccess(NotesAIAccess access);

    // The note's thoughts and transcript hold text; the title does not count.
    static bool hasText(const SavedNote& note);

Q_SIGNALS:
    void summarize();
    void openAccount();

private:
    void rebuild();
    void addPrompt();
    void addSummary(const NoteSummary& summary);

    std::shared_ptr<NoteSummaryController> m_controller;
    NotesAIAccess m_access;
    SavedNote m_note;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
};

} // namespace cantomelle
