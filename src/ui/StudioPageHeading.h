#pragma once

#include <QWidget>

class QLabel;

namespace cantomelle {

// A page's heading: its symbol in the accent colour beside the title and a subtitle. Both
// texts are shown exactly as given (plain text, never looked up for translation).
class StudioPageHeading final : public QWidget {
    Q_OBJECT

public:
    static constexpr int iconSize = 22;
    static constexpr int titleSize = 25;
    static constexpr int subtitleSize = 13;

    StudioPageHeading(const QString& title, const QString& subtitle, const QString& icon, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;

private:
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
};

} // namespace cantomelle
