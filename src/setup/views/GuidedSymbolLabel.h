#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace cantomelle {

// A label showing `symbol` of the symbol table at `size` in `color`, hidden from screen
// readers: the text beside it says the same.
QLabel* guidedSymbolLabel(const QString& symbol, int size, const QColor& color, QWidget* parent);

} // namespace cantomelle
