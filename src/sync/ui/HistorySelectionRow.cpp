/*
 * Shows one capture as a checkable row, with a mark on the left and the wrapped text above its
 * date on the right. The labels are filled once in the constructor; afterwards only a change of
 * the checked state alters the row, through showChosen. Its height follows from its width,
 * measured with the same spacing constants the layout uses.
 */
#include "sync/ui/HistorySelectionRow.h"

#include "runtime/JsonCoding.h"
#include "runtime/ReferenceDate.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"
#include "ui/WrappingLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace cantomelle {

HistorySelectionRow::HistorySelectionRow(const CaptureResult& capture, QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("sync.history.row.") + uuidString(capture.id));
    setAccessibleName(capture.text.toString());
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    m_mark = new QLabel(this);
    m_mark->setFixedSize(markSize, markSize);
    row->addWidget(m_mark, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(textSpacing);
    m_text = new WrappingLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(StudioFont::sized(StudioFont::body));
    m_text->setText(capture.text.toString());
    column->addWidget(m_text);
    m_date = plainLabel(
        ReferenceDate::format(capture.createdAt, QStringLiteral("yMMMdjmm")), StudioFont::sized(StudioFont::caption), this);
    setTextColor(m_date, studioSecondaryText());
    column->addWidget(m_date);
    row->addLayout(column, 1);
    // Presses on the labels pass through to the row, which is the button. This covers the children
    // that exist now, so it comes after the last label is added.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::toggled, this, &HistorySelectionRow::showChosen);
    // The toggled signal fires only on a change, so the initial unchecked look is set by hand.
    showChosen(false);
}

void HistorySelectionRow::showChosen(bool chosen)
{
    m_mark->setPixmap(Symbols::pixmap(chosen ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
        markSize, studioAccent(), devicePixelRatioF()));
    m_mark->setProperty("symbol", chosen ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    setAccessibleDescription(chosen ? QStringLiteral("Selected") : QStringLiteral("Not selected"));
}

QSize HistorySelectionRow::sizeHint() const
{
    return { layout()->sizeHint().width(), heightForWidth(width()) };
}

QSize HistorySelectionRow::minimumSizeHint() const
{
    // The zero leaves the layout's width as it is; only the height gets a floor.
    return layout()->minimumSize().expandedTo({ 0, minimumHeight });
}

int HistorySelectionRow::heightForWidth(int width) const
{
    // The text wraps in what the mark and the gap leave: at width 200 that is 200 - 18 - 12 = 170.
    // A very narrow row still measures with 1.
    const int column = m_text->heightForWidth(std::max(1, width - markSize - spacing)) + textSpacing
        + m_date->sizeHint().height();
    return std::max({ minimumHeight, markSize, column });
}

void HistorySelectionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (hasFocus()) {
        painter.setPen(studioAccent());
        // One pixel less on each axis keeps the right and bottom lines of the focus frame inside
        // the row.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace cantomelle
