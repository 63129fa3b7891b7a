#pragma once

#include <QRect>
#include <QWidget>

namespace cantomelle {

class RecordingPanelView;

// How this session shows the floating windows. An X11 window manager keeps a managed panel
// where it was put and unfocused; under Xwayland sway centres a managed window and focuses it,
// so there the windows bypass the window manager; where the program runs as a Wayland client
// every compositor measured gave the window the focus, so none is shown.
enum class FloatingWindows { managed, bypassingManager, hidden };

// A floating window above every other that never takes keyboard focus or becomes active,
// also when clicked, so the application the user dictates into keeps its focused field. On
// X11 it shows on every desktop and stays out of the taskbar and pager; without a compositor
// a mask cuts it to its content's shape.
class FloatingPanelWindow final : public QWidget {
    Q_OBJECT

public:
    enum class Kind { dictation, launcher };

    // Takes ownership of `content`, which fills the window.
    FloatingPanelWindow(QWidget* content, Kind kind, FloatingWindows windows = FloatingWindows::managed);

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
