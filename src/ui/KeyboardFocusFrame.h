#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace cantomelle {

// A ring around the control that took the keyboard focus, drawn just outside it, for the
// controls that paint themselves (the main action, sidebar rows, symbol buttons, text views);
// the controls the program's style draws carry their own ring. A click hides it, as the
// desktop does. One per application, main thread.
class KeyboardFocusFrame final : public QObject {
    Q_OBJECT

public:
    explicit KeyboardFocusFrame(QObject* parent = nullptr);
    ~KeyboardFocusFrame() override;

    // Whether the style draws this control's ring itself.
    static bool ringedByStyle(const QWidget* widget);
    // Whether Tab can bring the focus to `widget` now.
    static bool takesTab(const QWidget* widget);
    // A scroll area that holds controls: Tab passes over it to them, which scroll into view.
    static bool holdsControls(const QWidget* widget);
    // Room the ring takes on each side of the control.
    static constexpr int margin = 3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* widget, bool byKeyboard);
    void place();
    void hide();

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ring;
};

} // namespace cantomelle
