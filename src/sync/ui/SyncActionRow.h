#pragma once

#include <QWidget>

#include <initializer_list>

class QBoxLayout;

namespace cantomelle {

// A sheet's action buttons side by side when their widths fit, else one under the other,
// leading-aligned, `spacing` apart.
class SyncActionRow final : public QWidget {
    Q_OBJECT

public:
    SyncActionRow(std::initializer_list<QWidget*> buttons, int spacing, QWidget* parent = nullptr);

    bool isSideBySide() const;
    // As narrow as the widest button: the row stacks rather than widen the sheet.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int sideBySideWidth() const;

    QBoxLayout* m_layout = nullptr;
    std::vector<QWidget*> m_buttons;
};

} // namespace cantomelle
