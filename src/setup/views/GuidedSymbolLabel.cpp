/*
 * Builds a fixed square label whose pixmap is drawn for the parent's device pixel ratio, or for 1
 * without a parent, and leaves its accessible name empty.
 */
#include "setup/views/GuidedSymbolLabel.h"

#include "ui/Symbols.h"

#include <QLabel>

namespace cantomelle {

QLabel* guidedSymbolLabel(const QString& symbol, int size, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(Symbols::pixmap(symbol, size, color, parent ? parent->devicePixelRatioF() : 1.0));
    label->setFixedSize(size, size);
    label->setAccessibleName(QString());
    label->setProperty("symbol", symbol);
    return label;
}

} // namespace cantomelle
