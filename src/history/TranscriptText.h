#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace cantomelle {

// A small semibold heading in capitals with wide letter spacing.
QLabel* capsHeading(const QString& text, const QColor& color, QWidget* parent);
// A wrapping plain text at `pixelSize` that the mouse and keyboard can select.
QLabel* selectableText(const QString& text, int pixelSize, QWidget* parent);

} // namespace cantomelle
