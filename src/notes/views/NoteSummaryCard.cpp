/*
 * Builds a summary's widgets once, in the constructor. The labels hold their own copies of the
 * text and nothing updates them later, so a changed summary needs a new card. textLabel makes the
 * selectable, wrapping texts, and stepRow uses it for each next step.
 */
#include "notes/views/NoteSummaryCard.h"

#include "ui/HairlineDivider.h"
#include "ui/OutlinedBox.h"
#include "ui/StudioColors.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

QLabel* textLabel(const QString& text, int size, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setPixelSize(size);
    label->setFont(font);
    return label;
}

// One step as a bullet beside a column of text. The column's stretch of 1 gives it all the spare
// width, and the bullet is aligned to the top so that it stays by the first line when the text
// wraps.
QWidget* stepRow(const NoteSummary::Step& step, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("note.summary.step"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* bullet = new QLabel(row);
    bullet->setPixmap(Symbols::pixmap(QStringLiteral("circle"), 9, studioAccent(), row->devicePixelRatioF()));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(textLabel(step.text, 14, row));
    // The owner is optional; without one the row is just the step's text.
    if (step.owner) {
        auto* owner = new QLabel(*step.owner, row);
        owner->setObjectName(QStringLiteral("note.summary.owner"));
        owner->setAccessibleName(QStringLiteral("Owner: ") + *step.owner);
        owner->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %2; border-radius: 8px; padding: 2px 7px;")
                                 .arg(studioAccent().name(), studioAccent().name()));
        // Left alignment keeps the outlined label at its own width instead of stretching it across
        // the column.
        texts->addWidget(owner, 0, Qt::AlignLeft);
    }
    layout->addWidget(bullet, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

NoteSummaryCard::NoteSummaryCard(const NoteSummary& summary, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("note.summary"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new OutlinedBox(14, this);
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    // The parent given here is provisional: adding a widget to the box's layout makes the box its
    // parent.
    column->addWidget(textLabel(summary.text, 15, this));
    column->addWidget(new HairlineDivider(this));
    auto* heading = textLabel(QStringLiteral("Next steps"), 13, this);
    // Starting from the label's own font keeps the 13 pixel size and changes only the weight.
    QFont bold = heading->font();
    bold.setWeight(QFont::DemiBold);
    heading->setFont(bold);
    column->addWidget(heading);
    // An empty list gets a line saying so, and the loop below then adds nothing.
    if (summary.nextSteps.empty()) {
        auto* none = new QLabel(QStringLiteral("No next steps in this note."), this);
        none->setStyleSheet(QStringLiteral("color: %1").arg(studioSecondaryText().name()));
        column->addWidget(none);
    }
    for (const NoteSummary::Step& step : summary.nextSteps)
        column->addWidget(stepRow(step, this));
}

} // namespace cantomelle
