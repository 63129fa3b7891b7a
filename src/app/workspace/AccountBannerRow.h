#pragma once

class QPushButton;
class QString;
class QWidget;

namespace cantomelle {

// Lays `banner` out as an account banner: the symbol and the wrapping sentence in the callout
// font, a flexible space and `action`, 12 points apart and inset 12 points.
void layOutAccountBanner(QWidget& banner, const QString& symbol, const QString& sentence, QPushButton* action);

} // namespace cantomelle
