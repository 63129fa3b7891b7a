#pragma once

class QScrollArea;
class QWidget;

namespace cantomelle {

// A frameless scroll area that sizes its content to its width and lets the sheet's or page's
// plain background show through.
QScrollArea* plainScrollArea(QWidget* parent = nullptr);

} // namespace cantomelle
