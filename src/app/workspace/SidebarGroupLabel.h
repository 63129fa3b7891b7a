#pragma once

#include <QWidget>

namespace cantomelle {

// The heading above a group of sidebar rows: its title in capitals, or a short hairline bar
// when the sidebar is folded.
class SidebarGroupLabel final : public QWidget {
    Q_OBJECT

public:
    explicit SidebarGroupLabel(const QString& title, QWidget* parent = nullptr);

    void setFolded(bool folded);
    bool folded() const { return m_folded; }
    QString shownText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    bool m_folded = false;
};

} // namespace cantomelle
