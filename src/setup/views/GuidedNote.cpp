/*
 * Lays out a symbol beside its text once, in the constructor, with both in the theme's secondary
 * colour.
 */
#include "setup/views/GuidedNote.h"

#include "setup/views/GuidedSymbolLabel.h"
#include "ui/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace cantomelle {

GuidedNote::GuidedNote(const QString& symbol, const QString& text, const GuidedSetupTheme& theme, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_text(text)
{
    setObjectName(QStringLiteral("guide.note"));
    setAccessibleName(text);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QLabel* icon = guidedSymbolLabel(symbol, 14, theme.secondary(), this);
    // Symbols differ in width; centring them in a fixed column of 18 makes the text start 28
    // points in, gap included, whatever the symbol.
    icon->setFixedWidth(18);
    icon->setAlignment(Qt::AlignCenter);
    // Top alignment keeps the symbol at the start of the text when the label is taller.
    layout->addWidget(icon, 0, Qt::AlignTop);
    QLabel* label = plainLabel(text, GuidedFont::sized(GuidedFont::subheadline), this);
    setTextColor(label, theme.secondary());
    layout->addWidget(label, 1);
}

} // namespace cantomelle
