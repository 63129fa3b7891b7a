#pragma once

#include <QRect>
#include <QWidget>

namespace cantomelle {

class RecordingPanelView;

// A floating window above every other that never takes keyboard focus or becomes active,
// also when clicked, so the application the user dictates into keeps its focused field. On
// X11 it shows on every desktop and stays out of the taskbar and pager; without a compositor
// a mask cuts it to its content's shape.
class FloatingPanelWindow final : public QWidget {
    Q_OBJECT

public:
    enum class Kind { dictation, launcher };

    // Takes ownership of `content`, which fills the window.
    FloatingPanelWindow(QWidget* content, Kind kind);

    QWidget* content() const { return m_content; }
    // Sets the frame at once, in Qt's screen coordinates.
    void place(const QRect& frame);
    // Shows and raises the window without activating it.
    void orderFront();
    void orderOut();
    void updateMask();
    // Centres the content, which may have changed its size, and shapes the window to it.
    void centreContent();
    // The dictation view: the content itself, or inside the content that switches to it.
    RecordingPanelView* dictationView() const;

private:
    static bool compositorRunning();

    QWidget* m_content;
};

} // namespace cantomelle
