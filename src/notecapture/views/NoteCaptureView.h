#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace cantomelle {

class AudioInput;
class Clipboard;
class MeetingSourceSelection;
class NoteDropHighlight;
class NoteHeader;
class NotePanes;
class NoteReadyHeader;
class NoteReviewBar;
class NoteSession;

// What the screen is given besides the session. The chooser and the confirmer stand for the
// modal open panel and discard question, so that tests never run a modal dialog.
struct NoteCaptureViewOptions {
    Clipboard* clipboard = nullptr;
    // The microphone picker of the ready header; none: the header goes without it.
    std::function<QWidget*(QWidget* parent)> makeMicrophonePicker;
    // The source menu's microphone; none: the header goes without the menu.
    AudioInput* input = nullptr;
    // The application a both-sides note records; none: the menu offers the microphone alone.
    MeetingSourceSelection* meeting = nullptr;
    // The file to import, or nothing when the person cancels.
    std::function<std::optional<QString>(QWidget* parent)> chooseRecording;
    // True when the person confirms the discard.
    std::function<bool(QWidget* parent)> confirmDiscard;
    // The workspace's reduce-motion choice, else the desktop's.
    std::function<bool()> reduceMotion;
};

// The note recording page: choose what to record, record or import, watch the sources and
// the transcript, write your own notes, stop, then copy, save or discard. It shows only what
// the note session holds and calls one session operation for each action; a file dropped on
// it is imported.
class NoteCaptureView final : public QWidget {
    Q_OBJECT

public:
    NoteCaptureView(NoteSession& session, NoteCaptureViewOptions options, QWidget* parent = nullptr);

    // The ready layout (false) or the note layout (true).
    static bool showsNote(const NoteSession& session);

    NoteReadyHeader& readyHeader() const { return *m_ready; }
    NoteHeader& noteHeader() const { return *m_note; }
    NotePanes& panes() const { return *m_panes; }
    NoteReviewBar& reviewBar() const { return *m_review; }
    bool dropTargeted() const { return m_dropTargeted; }

    void chooseAndImport();
    void copyTranscript();
    void askToDiscard();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void setDropTargeted(bool targeted);

    QPointer<NoteSession> m_session;
    NoteCaptureViewOptions m_options;
    NoteReadyHeader* m_ready = nullptr;
    NoteHeader* m_note = nullptr;
    NotePanes* m_panes = nullptr;
    NoteReviewBar* m_review = nullptr;
    NoteDropHighlight* m_highlight = nullptr;
    bool m_dropTargeted = false;
};

} // namespace cantomelle
