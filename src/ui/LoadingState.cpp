/*
 * Holds the title in the middle of whatever space the parent gives: equal stretches above and
 * below centre it vertically, and the label's own alignment centres it across.
 */
#include "ui/LoadingState.h"

#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cantomelle {

LoadingState::LoadingState(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loading-state"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    QLabel* label = plainLabel(title, StudioFont::sized(13), this);
    label->setAlignment(Qt::AlignCenter);
    setTextColor(label, studioSecondaryText());
    layout->addWidget(label);
    layout->addStretch();
}

} // namespace cantomelle
