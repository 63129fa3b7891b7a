#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace cantomelle {

// A wrapping label that shows `text` exactly as given, never as rich text.
QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent);
// The colour of a widget's own text.
void setTextColor(QWidget* widget, const QColor& color);

} // namespace cantomelle
