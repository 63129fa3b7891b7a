#pragma once

#include "notes/ai/NotesAIAccess.h"
#include "notes/ai/NotesAskThread.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace cantomelle {

class NotesAIFailure;

// The question box over one ask thread: earlier answers, the field, Ask, the progress and the
// failure line. Which notes go with a question is its caller's `pick`.
class AskBox final : public QWidget {
    Q_OBJECT

public:
    using SourceTitle = std::function<std::optional<QString>(const QUuid&)>;
    using Open = std::function<void(const QUuid&)>;

    AskBox(std::shared_ptr<NotesAskThread> thread, NotesAIAccess access, QString scopeLabel,
        NotesAskThread::PickFunction pick, SourceTitle sourceTitle, Open open, QWidget* parent = nullptr);

    void setAccess(NotesAIAccess access);
    const std::shared_ptr<NotesAskThread>& thread() const { return m_thread; }
    // Starts a question; the thread ignores a blank draft or one while another runs.
    void ask();

Q_SIGNALS:
    void openAccount();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void rebuildHistory();

    std::shared_ptr<NotesAskThread> m_thread;
    NotesAIAccess m_access;
    NotesAskThread::PickFunction m_pick;
    SourceTitle m_sourceTitle;
    Open m_open;
    QWidget* m_signedOut = nullptr;
    QWidget* m_ready = nullptr;
    QWidget* m_history = nullptr;
    QVBoxLayout* m_entries = nullptr;
    QPlainTextEdit* m_field = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_send = nullptr;
    NotesAIFailure* m_failure = nullptr;
    // The newest entry shown: the history is rebuilt when it changes.
    QUuid m_shownLast;
};

} // namespace cantomelle
