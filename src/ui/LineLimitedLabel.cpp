/*
 * Wraps text to at most m_lines lines and elides the last. shownLines does the wrapping for
 * painting, height and tooltip alike, so the three agree. A new text or size goes through
 * fitHeight, which fixes the widget's height to match.
 */
#include "ui/LineLimitedLabel.h"

#include <QPainter>
#include <QTextLayout>

namespace cantomelle {

// At least one line, since shownLines counts up to m_lines - 1.
LineLimitedLabel::LineLimitedLabel(int lines, QWidget* parent) : QWidget(parent), m_lines(std::max(lines, 1))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fitHeight();
}

void LineLimitedLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    fitHeight();
    update();
}

QStringList LineLimitedLabel::shownLines(int width) const
{
    QStringList shown;
    if (m_text.isEmpty() || width <= 0)
        return shown;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // createLine gives an invalid line once the text is used up, so a short text ends before the
    // limit.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With m_lines 3, two lines are wrapped as usual and the third is elided from everything
        // left; it stays unchanged if it fits.
        if (shown.size() == m_lines - 1) {
            // The last line takes the rest of the text, cut where it no longer fits.
            shown << fontMetrics().elidedText(m_text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        shown << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown;
}

int LineLimitedLabel::heightForWidth(int width) const
{
    // Empty text still takes the height of one line.
    const qsizetype lines = std::max<qsizetype>(shownLines(width).size(), 1);
    return int(lines) * fontMetrics().lineSpacing();
}

QSize LineLimitedLabel::sizeHint() const
{
    // The hint grows with the text up to 200 pixels; beyond that the text wraps.
    const int width = std::min(fontMetrics().horizontalAdvance(m_text), 200);
    return { width, heightForWidth(width) };
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    return { fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, fontMetrics().lineSpacing() };
}

void LineLimitedLabel::resizeEvent(QResizeEvent*)
{
    fitHeight();
}

void LineLimitedLabel::fitHeight()
{
    // Exactly as tall as the lines it shows at its width, so a layout can neither cut a line
    // through nor leave a gap under it.
    const QStringList lines = shownLines(width());
    // An ellipsis at the end shows a cut only if the text does not end in one itself.
    const bool cut = !lines.isEmpty() && lines.constLast().endsWith(QStringLiteral("…"))
        && !m_text.simplified().endsWith(QStringLiteral("…"));
    setToolTip(cut ? m_text : QString());
    const int height = heightForWidth(width());
    // Fixing the height causes a resize that calls this again; equal heights end the round.
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

void LineLimitedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const int spacing = fontMetrics().lineSpacing();
    int top = 0;
    for (const QString& line : shownLines(width())) {
        // The same line spacing as in heightForWidth, so the lines fill the height exactly.
        painter.drawText(QRect(0, top, width(), spacing), int(Qt::AlignLeading | Qt::AlignVCenter), line);
        top += spacing;
    }
}

} // namespace cantomelle
