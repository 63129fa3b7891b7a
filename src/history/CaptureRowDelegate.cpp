/*
 * Paints a dictation row and supplies the height shared by all rows. The constructor picks
 * padding, gap and fonts for the kind of row, and both rowHeight and paint work from them, so the
 * two have to change together. The title is wrapped and drawn from the top down, while day and
 * time are pinned to the bottom, which keeps the date line in place under a one-line title.
 */
#include "history/CaptureRowDelegate.h"

#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace cantomelle {

namespace {

constexpr int kTitleLines = 2;

// Up to `lines` lines of `text` wrapped at word boundaries within `width`, the last one
// elided when more text follows.
QStringList wrappedLines(const QString& text, const QFont& font, int width, int lines)
{
    QStringList result;
    QTextLayout layout(text, font);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width comes first, because it decides how much text the line takes and so where the
        // next one starts.
        line.setLineWidth(width);
        // With lines = 2 this holds at the second line. All the remaining text goes to elidedText,
        // not just this line's part, so an ellipsis appears exactly when the rest does not fit;
        // simplified() turns its line breaks into spaces.
        if (result.size() == lines - 1) {
            result.append(QFontMetrics(font).elidedText(
                text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        result.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return result;
}

} // namespace

CaptureRowDelegate::CaptureRowDelegate(CaptureListModel::Rows rows, QObject* parent) : QStyledItemDelegate(parent)
{
    if (rows == CaptureListModel::Rows::recent)
        m_metrics = { QMargins(8, 9, 8, 9), 8, StudioFont::sized(13, QFont::Medium), StudioFont::sized(StudioFont::caption) };
    else
        m_metrics = { QMargins(10, 10, 10, 10), 7, StudioFont::sized(13), StudioFont::sized(StudioFont::caption) };
}

QSize CaptureRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), rowHeight());
}

int CaptureRowDelegate::rowHeight() const
{
    // With a line spacing of 16 and a date height of 14, a recent row comes to 9 + 32 + 8 + 14 + 9
    // = 72, and an imported one to 10 + 32 + 7 + 14 + 10 = 73.
    const int title = QFontMetrics(m_metrics.title).lineSpacing() * kTitleLines;
    const int date = QFontMetrics(m_metrics.date).height();
    return m_metrics.padding.top() + title + m_metrics.spacing + date + m_metrics.padding.bottom();
}

void CaptureRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view paints its rows with one painter, so font, pen and render hint are put back at the
    // end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state.testFlag(QStyle::State_Selected)) {
        QPainterPath fill;
        // The half-pixel inset keeps the smoothed edge within the row.
        fill.addRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
        painter->fillPath(fill, studioFieldBackground());
    }
    const QRect content = option.rect.marginsRemoved(m_metrics.padding);
    const QFontMetrics titleMetrics(m_metrics.title);
    painter->setFont(m_metrics.title);
    painter->setPen(option.palette.color(QPalette::Text));
    int y = content.top();
    for (const QString& line :
        wrappedLines(index.data(Qt::DisplayRole).toString(), m_metrics.title, content.width(), kTitleLines)) {
        painter->drawText(QRect(content.left(), y, content.width(), titleMetrics.lineSpacing()),
            Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleMetrics.lineSpacing();
    }
    const int dateHeight = QFontMetrics(m_metrics.date).height();
    // QRect::bottom() is the last row of pixels inside, hence the + 1: with bottom 63 and a date
    // height of 14 the line covers 50 to 63.
    const QRect dateLine(content.left(), content.bottom() + 1 - dateHeight, content.width(), dateHeight);
    painter->setFont(m_metrics.date);
    painter->setPen(studioSecondaryText());
    painter->drawText(dateLine, Qt::AlignLeft | Qt::AlignVCenter, index.data(CaptureListModel::dayRole).toString());
    // Shares the day's rectangle from the opposite edge; an imported row has an empty time, so
    // nothing is drawn.
    painter->drawText(dateLine, Qt::AlignRight | Qt::AlignVCenter, index.data(CaptureListModel::timeRole).toString());
    painter->restore();
}

} // namespace cantomelle
