#pragma once

#include <QWidget>

namespace cantomelle {

// Laid over the whole screen while a file that can be imported is dragged over it: a dashed
// rounded rectangle 8 points in from the edges, and "Drop to import this recording" in its
// centre. It takes no mouse events.
class NoteDropHighlight final : public QWidget {
    Q_OBJECT

public:
    static constexpr int inset = 8;
    static constexpr int cornerRadius = 14;

    explicit NoteDropHighlight(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cantomelle
