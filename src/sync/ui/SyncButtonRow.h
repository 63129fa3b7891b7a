#pragma once

#include <QWidget>

class QBoxLayout;

namespace cantomelle {

// Buttons side by side when their natural widths fit the row, otherwise one above the other,
// leading-aligned.
class SyncButtonRow final : public QWidget {
    Q_OBJECT

public:
    SyncButtonRow(int spacing, int stackedSpacing, QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    bool sideBySide() const;
    // As narrow as the widest button: the row stacks rather than widen its sheet.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int width);

    QBoxLayout* m_layout = nullptr;
    int m_spacing = 0;
    int m_stackedSpacing = 0;
};

} // namespace cantomelle
