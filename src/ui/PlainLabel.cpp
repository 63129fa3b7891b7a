/*
 * Shows text literally in labels and buttons, and recolours widgets through a copy of their
 * palette that keeps the other roles.
 */
#include "ui/PlainLabel.h"

#include "ui/WrappingLabel.h"

namespace cantomelle {

QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new WrappingLabel(parent);
    // Set before the text, so that markup in it is never interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    return label;
}

QString literalButtonText(const QString& text)
{
    // "R&D" becomes "R&&D", which a button draws as "R&D".
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace cantomelle
