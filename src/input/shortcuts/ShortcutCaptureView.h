#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;

namespace cantomelle {

// Takes the keyboard while a new hot key is typed: every key goes to `onKey`, Escape and
// losing the focus to `onCancel`, and no menu or window shortcut fires meanwhile. It takes
// the focus on the next turn of the event loop after it is made.
class ShortcutCaptureView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 160;
    static constexpr int height = 26;

    explicit ShortcutCaptureView(QWidget* parent = nullptr);

    std::function<void(const QKeyEvent& event)> onKey;
    std::function<void()> onCancel;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cantomelle
