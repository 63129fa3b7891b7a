#pragma once

#include <QPushButton>

namespace cantomelle {

// The main action of a page or sheet: a semibold label on the accent colour in a rounded
// rectangle, dimmed while pressed or disabled. `fills` stretches it across the width offered.
class PrimaryButton final : public QPushButton {
    Q_OBJECT

public:
    static constexpr int fontSize = 13;
    static constexpr int horizontalMargin = 15;
    static constexpr int verticalMargin = 9;
    static constexpr int cornerRadius = 9;
    static constexpr int symbolSize = 13;

    PrimaryButton(const QString& title, bool fills, QWidget* parent = nullptr);

    // The symbol before the title; none when empty.
    void setSymbol(const QString& symbol);
    const QString& symbol() const { return m_symbol; }
    // A square icon button keeps its own, rounder corners.
    void setCornerRadius(int radius);
    void setSymbolSize(int size);
    bool fills() const { return m_fills; }

    // Black on the accent in a dark colour scheme, white in a light one.
    static QColor labelColor(bool darkScheme);
    // 0.7 while pressed, else 1.0 when enabled and 0.6 when not.
    static qreal opacity(bool pressed, bool enabled);
    // Whether the widget's palette is a dark colour scheme.
    static bool isDarkScheme(const QPalette& palette);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_fills = false;
    int m_cornerRadius = cornerRadius;
    int m_symbolSize = symbolSize;
};

} // namespace cantomelle
