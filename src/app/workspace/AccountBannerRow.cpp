/*
 * Fills an empty banner widget with an icon, a sentence and an action button in one row.
 */
#include "app/workspace/AccountBannerRow.h"

#include "ui/PlainLabel.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace cantomelle {

void layOutAccountBanner(QWidget& banner, const QString& symbol, const QString& sentence, QPushButton* action)
{
    const QFont font = StudioFont::sized(StudioFont::callout);
    // The banner must not have a layout yet, since Qt refuses a second one.
    auto* row = new QHBoxLayout(&banner);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(&banner);
    // Rendered once, with the palette colour and pixel ratio the banner has at this moment.
    icon->setPixmap(Symbols::pixmap(symbol, 14, banner.palette().color(QPalette::WindowText), banner.devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    QLabel* text = plainLabel(sentence, font, &banner);
    text->setObjectName(QStringLiteral("banner-text"));
    // The stretch gives the sentence the spare width and pushes the button to the far edge.
    row->addWidget(text, 1);
    // From here on the banner owns the button and deletes it.
    action->setParent(&banner);
    action->setFont(font);
    row->addWidget(action, 0, Qt::AlignVCenter);
}

} // namespace cantomelle
