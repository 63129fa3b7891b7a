#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace cantomelle {

// A wrapping label that shows `text` exactly as given, never as rich text.
QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent);
// A button's or check box's text that shows `text` as given: a lone "&" would be taken as a
// mnemonic marker and vanish from the label.
QString literalButtonText(const QString& text);
// The colour of a widget's own text.
void setTextColor(QWidget* widget, const QColor& color);

} // namespace cantomelle
