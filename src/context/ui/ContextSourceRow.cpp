/*
 * Draws one dictation as a button: a selection mark on the left, the text above its date on the
 * right. The constructor fills in everything from the record and the selected flag, and nothing
 * here updates it later, so a changed selection needs a new row. Height depends on width, because
 * the text wraps.
 */
#include "context/ui/ContextSourceRow.h"

#include "runtime/ReferenceDate.h"
#include "runtime/JsonCoding.h"
#include "ui/LineLimitedLabel.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace cantomelle {

ContextSourceRow::ContextSourceRow(const CaptureResult& record, bool selected, QWidget* parent)
    : QAbstractButton(parent), m_selected(selected)
{
    setObjectName(QStringLiteral("context.source.") + uuidString(record.id));
    setAccessibleName(record.text.toString());
    setAccessibleDescription(selected ? QStringLiteral("Selected") : QStringLiteral("Not selected"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    row->setSpacing(spacing);
    m_mark = new QLabel(this);
    m_mark->setPixmap(Symbols::pixmap(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
        markSize, selected ? studioAccent() : studioSecondaryText(), devicePixelRatioF()));
    row->addWidget(m_mark, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    m_text = new LineLimitedLabel(textLines, this);
    m_text->setFont(StudioFont::sized(StudioFont::body));
    m_text->setText(record.text.toString());
    column->addWidget(m_text);
    m_date = plainLabel(dateText(record.createdAt), StudioFont::sized(StudioFont::caption), this);
    setTextColor(m_date, studioSecondaryText());
    column->addWidget(m_date);
    row->addLayout(column, 1);
    // Has to come after the labels are made, since it reaches only the children that exist by now.
    // Presses then land on the button itself wherever the row is hit.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString ContextSourceRow::dateText(double seconds)
{
    return ReferenceDate::format(seconds, QStringLiteral("yMMMdjmm"));
}

QSize ContextSourceRow::sizeHint() const
{
    return { layout()->sizeHint().width(), heightForWidth(width()) };
}

QSize ContextSourceRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

// Mirrors the constructor's layout by hand, so the 8 here must match the column's spacing. At
// width 300 the text gets 300 - 18 - 12 = 270; if it is 40 tall and the date 14, the result is 16
// + 62 = 78.
int ContextSourceRow::heightForWidth(int width) const
{
    const int column = m_text->heightForWidth(std::max(1, width - markSize - spacing)) + 8 + m_date->sizeHint().height();
    return 2 * verticalPadding + std::max(markSize, column);
}

void ContextSourceRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), PrimaryButton::isDarkScheme(palette()) ? Qt::black : Qt::white);
}

} // namespace cantomelle
