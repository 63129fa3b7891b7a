#pragma once

#include <QWidget>

namespace cantomelle {

// A source's level as a bar of 52 by 5: a faint capsule across it, and over it from the
// leading edge a capsule in the accent colour as long as the level.
class NoteLevelBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize barSize { 52, 5 };

    explicit NoteLevelBar(QWidget* parent = nullptr);

    // Clamped to 0 to 1.
    void setLevel(float level);
    float level() const { return m_level; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_level = 0;
};

} // namespace cantomelle
