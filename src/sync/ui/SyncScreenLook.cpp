#include "sync/ui/SyncScreenLook.h"

#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QLabel>
#include <QPushButton>

namespace cantomelle::SyncScreenLook {

namespace {

constexpr int kSymbol = 16;

} // namespace

const QColor& errorRed()
{
    static const QColor color(255, 69, 58);
    return color;
}

void apply(QWidget* widget)
{
    widget->setPalette(studioDarkPalette());
    widget->setAutoFillBackground(true);
}

QLabel* text(const QString& text, const QFont& font, QWidget* parent, bool secondary)
{
    QLabel* label = plainLabel(text, font, parent);
    if (secondary)
        setTextColor(label, studioSecondaryText());
    return label;
}

QLabel* redLine(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(StudioFont::body), parent);
    setTextColor(label, errorRed());
    return label;
}

QPushButton* button(const QString& label, const QString& identifier, QWidget* parent, const QString& symbol, bool filling)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(identifier);
    button->setAutoDefault(false);
    button->setMinimumHeight(controlHeight);
    if (!symbol.isEmpty()) {
        button->setIcon(Symbols::icon(symbol, kSymbol, button->palette().color(QPalette::ButtonText)));
        button->setProperty("symbol", symbol);
    }
    if (filling) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 12px;"));
    }
    return button;
}

} // namespace cantomelle::SyncScreenLook
