#pragma once

#include <QString>

class QWidget;

namespace cantomelle {

// Gives a text field of a page its style sheet, keeping the placeholder in the secondary
// colour (a style sheet would otherwise darken it on the field's background).
void setStudioFieldStyle(QWidget* field, const QString& styleSheet);

} // namespace cantomelle
