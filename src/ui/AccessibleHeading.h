#pragma once

class QLabel;

namespace cantomelle {

// Gives a label the heading role, so a screen reader can list and jump between a page's
// headings. Call it before the label is first shown.
void markAsHeading(QLabel* label);

} // namespace cantomelle
