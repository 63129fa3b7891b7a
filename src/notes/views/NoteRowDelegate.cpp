/*
 * Measures and draws the rows of a notes list, where a row is either a heading or a note. Both
 * sizeHint and paint go through layoutOf, which wraps and elides the text and adds up the height,
 * so at the same width both work from the same lines. paint then walks down the row with a running
 * y that repeats the padding, gaps and line spacings summed in layoutOf. A change to the vertical
 * steps in one of them has to be made in the other, or text leaves its row.
 */
#include "notes/views/NoteRowDelegate.h"

#include "notes/views/NotesListModel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QPainter>
#include <QTextLayout>

namespace cantomelle {

namespace {

const QFont& headingFont()
{
    // A function-local static is built on the first call, not at program start, and is then shared
    // by measuring and painting.
    static const QFont font = StudioFont::sized(StudioFont::caption, QFont::DemiBold);
    return font;
}

const QFont& titleFont()
{
    static const QFont font = StudioFont::sized(StudioFont::headline, QFont::DemiBold);
    return font;
}

const QFont& previewFont()
{
    static const QFont font = StudioFont::sized(StudioFont::callout);
    return font;
}

const QFont& dateFont()
{
    static const QFont font = StudioFont::sized(StudioFont::caption);
    return font;
}

// The text as it wraps into at most `lines` lines of `width`, the last one elided.
QStringList wrapped(const QString& text, const QFont& font, int width, int lines)
{
    QStringList result;
    if (text.isEmpty() || width <= 0)
        return result;
    const QFontMetrics metrics(font);
    // QTextLayout does not break at a newline but does at a line separator. The swap is one
    // character for one, so positions in the layout also hold in `text`.
    QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line has no real extent until its width is set, so this comes before textStart and
        // textLength are read.
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just what the layout put there,
        // so the elision shows that more follows. With two wide lines, "a", "b" and "c" on
        // separate lines become "a" and "b c".
        if (int(result.size()) == lines - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            result << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        result << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return result;
}

} // namespace

// The ready-to-draw lines of a row and its full height, padding included. A heading fills just one
// title entry and the height.
struct NoteRowDelegate::Layout {
    QStringList title;
    QStringList preview;
    QString date;
    int height = 0;
};

NoteRowDelegate::NoteRowDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

NoteRowDelegate::Layout NoteRowDelegate::layoutOf(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    Layout layout;
    const int width = option.rect.width() - 2 * horizontalPadding;
    if (index.data(NotesListModel::headingRole).toBool()) {
        layout.title << index.data(Qt::DisplayRole).toString();
        // A heading is one line, neither wrapped nor elided. The extra 6 pixels sit above it,
        // where paint moves the top of the text area down by the same amount.
        layout.height = 2 * verticalPadding + QFontMetrics(headingFont()).height() + 6;
        return layout;
    }
    // Room for the badges is taken from the title's width, so they fit after its last line. Two
    // badges reserve 2 * (11 + 8) = 38 pixels, which is what paint uses: 8 + 11 + 8 + 11.
    const int badges = (index.data(NotesListModel::recordedRole).toBool() ? 1 : 0)
        + (index.data(NotesListModel::summarizedRole).toBool() ? 1 : 0);
    layout.title = wrapped(index.data(Qt::DisplayRole).toString(), titleFont(), width - badges * (badgeSize + 8), 2);
    layout.preview = wrapped(index.data(NotesListModel::previewRole).toString(), previewFont(), width, 2);
    layout.date = index.data(NotesListModel::dateRole).toString();
    int height = 2 * verticalPadding + int(layout.title.size()) * QFontMetrics(titleFont()).lineSpacing();
    // Without a preview its gap goes too; the date line is counted even when the date is empty.
    if (!layout.preview.isEmpty())
        height += lineSpacing + int(layout.preview.size()) * QFontMetrics(previewFont()).lineSpacing();
    height += lineSpacing + QFontMetrics(dateFont()).height();
    layout.height = height;
    return layout;
}

QSize NoteRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem sized = option;
    initStyleOption(&sized, index);
    return { option.rect.width(), layoutOf(sized, index).height };
}

void NoteRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Layout layout = layoutOf(option, index);
    painter->save();
    const QRect area = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    if (index.data(NotesListModel::headingRole).toBool()) {
        painter->setFont(headingFont());
        painter->setPen(studioSecondaryText());
        painter->drawText(area.adjusted(0, 6, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, layout.title.value(0));
        painter->restore();
        return;
    }
    if (index.data(NotesListModel::selectedRole).toBool()) {
        QColor tint = studioAccent();
        tint.setAlphaF(0.16);
        // The tint covers the whole row, padding included, and is drawn first so that it lies
        // under the text.
        painter->fillRect(option.rect, tint);
    }
    int y = area.top();
    const QFontMetrics title(titleFont());
    painter->setFont(titleFont());
    painter->setPen(option.palette.color(QPalette::Text));
    int lastTitleWidth = 0;
    for (const QString& line : layout.title) {
        // drawText at a point expects the baseline, hence the ascent added to the top of the line.
        painter->drawText(QPoint(area.left(), y + title.ascent()), line);
        lastTitleWidth = title.horizontalAdvance(line);
        y += title.lineSpacing();
    }
    int badgeX = area.left() + lastTitleWidth + 8;
    // y is already below the last title line, so this steps back one line and centers the badge in
    // it. A font height of 19 puts the badge (19 - 11) / 2 = 4 pixels down.
    const int badgeY = y - title.lineSpacing() + (title.height() - badgeSize) / 2;
    // badgeX moves on only after a badge is drawn, so a lone second badge takes the first place.
    for (const auto& [role, symbol] : { std::pair { int(NotesListModel::recordedRole), "waveform" },
             std::pair { int(NotesListModel::summarizedRole), "sparkles" } }) {
        if (!index.data(role).toBool())
            continue;
        painter->drawPixmap(badgeX, badgeY,
            Symbols::pixmap(QString::fromLatin1(symbol), badgeSize, studioAccent(), painter->device()->devicePixelRatioF()));
        badgeX += badgeSize + 8;
    }
    const QFontMetrics preview(previewFont());
    painter->setFont(previewFont());
    painter->setPen(studioSecondaryText());
    if (!layout.preview.isEmpty())
        y += lineSpacing;
    for (const QString& line : layout.preview) {
        painter->drawText(QPoint(area.left(), y + preview.ascent()), line);
        y += preview.lineSpacing();
    }
    y += lineSpacing;
    painter->setFont(dateFont());
    painter->drawText(QPoint(area.left(), y + QFontMetrics(dateFont()).ascent()), layout.date);
    painter->restore();
}

} // namespace cantomelle
