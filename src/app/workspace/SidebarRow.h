#pragma once

#include <QAbstractButton>

namespace cantomelle {

// One navigation entry of the sidebar: its symbol and, unfolded, its title; filled and
// outlined while it is the current page, lightly filled while hovered, with an orange dot
// while it needs attention. A click, a key or a screen reader's toggle emits `chosen`; the row
// never changes `active` itself.
class SidebarRow final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int height = 34;
    static constexpr int iconSize = 14;
    static constexpr int iconFrame = 20;
    static constexpr int cornerRadius = 8;

    SidebarRow(const QString& title, const QString& icon, QWidget* parent = nullptr);

    void setLook(bool folded, bool active, bool badge);
    bool folded() const { return m_folded; }
    bool active() const { return m_active; }
    bool badge() const { return m_badge; }
    bool hovering() const { return m_hovering; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void chosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_icon;
    bool m_folded = false;
    bool m_active = false;
    bool m_badge = false;
    bool m_hovering = false;
};

} // namespace cantomelle
