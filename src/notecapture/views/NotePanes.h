#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QTextEdit;

namespace cantomelle {

class NoteSession;
class SegmentedPicker;

// Under the note header: the divider and the tab row ("Transcript", "My thoughts", and the
// warning while the thoughts could not be checkpointed), then the chosen pane: the
// transcript as it grows, or the user's own notes, every edit of which reaches the session.
class NotePanes final : public QWidget {
    Q_OBJECT

public:
    enum class Tab { transcript, thoughts };

    explicit NotePanes(NoteSession& session, QWidget* parent = nullptr);

    void refresh();
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);

    SegmentedPicker& tabs() const { return *m_tabs; }
    QPlainTextEdit& thoughts() const { return *m_thoughts; }
    const QTextEdit& transcript() const { return *m_transcript; }
    const QLabel& placeholder() const { return *m_placeholder; }
    const QLabel& thoughtsWarning() const { return *m_warning; }

    // The transcript's empty text for the session's state.
    static QString placeholderOf(const NoteSession& session);

private:
    QPointer<NoteSession> m_session;
    Tab m_tab = Tab::transcript;
    SegmentedPicker* m_tabs = nullptr;
    QLabel* m_warning = nullptr;
    QStackedWidget* m_panes = nullptr;
    QTextEdit* m_transcript = nullptr;
    QLabel* m_placeholder = nullptr;
    QWidget* m_transcriptPane = nullptr;
    QPlainTextEdit* m_thoughts = nullptr;
    bool m_showingThoughts = false;
};

} // namespace cantomelle
