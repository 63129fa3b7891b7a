/*
 * Applies a field's style sheet first, then changes just the placeholder colour in a copy of the
 * resulting palette.
 */
#include "ui/StudioField.h"

#include "ui/StudioColors.h"

#include <QWidget>

namespace cantomelle {

void setStudioFieldStyle(QWidget* field, const QString& styleSheet)
{
    field->setStyleSheet(styleSheet);
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, studioSecondaryText());
    field->setPalette(palette);
}

} // namespace cantomelle
