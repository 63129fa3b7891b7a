/*
 * Draws one selectable option as a button that paints only its own frame or background, while
 * child labels hold the mark and the text. The constructor builds the children; after that,
 * toggled and enabled changes both go through showChosen(), which redraws the mark and schedules a
 * repaint. Height follows width: heightForWidth() repeats the layout's arithmetic by hand, so an
 * item added to the layout must be counted there too.
 */
#include "sync/ui/SyncChoiceRow.h"

#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/Symbols.h"
#include "ui/WrappingLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr qreal kCornerRadius = 8;
constexpr qreal kDisabledOpacity = 0.45;

} // namespace

SyncChoiceRow::SyncChoiceRow(const std::vector<Line>& lines, bool bordered, QWidget* parent)
    : QAbstractButton(parent), m_bordered(bordered)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding(), padding(), padding(), padding());
    row->setSpacing(spacing);
    m_mark = new QLabel(this);
    m_mark->setFixedSize(markSize, markSize);
    row->addWidget(m_mark, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(lineSpacing);
    for (const Line& line : lines) {
        auto* label = new WrappingLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(line.font);
        label->setText(line.text);
        if (line.secondary)
            setTextColor(label, studioSecondaryText());
        column->addWidget(label);
        m_lines.push_back(label);
    }
    row->addLayout(column, 1);
    // The labels lie on top of the button, so they let mouse events through to it; the loop has to
    // run after the last child is made.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::toggled, this, &SyncChoiceRow::showChosen);
    // The button starts unchecked and toggled has not fired yet, so the first mark is set by hand.
    showChosen(false);
}

void SyncChoiceRow::showChosen(bool chosen)
{
    const QString symbol = chosen ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
    QColor tint = studioAccent();
    if (!isEnabled())
        tint.setAlphaF(kDisabledOpacity);
    m_mark->setPixmap(Symbols::pixmap(symbol, markSize, tint, devicePixelRatioF()));
    m_mark->setProperty("symbol", symbol);
    update();
}

void SyncChoiceRow::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        showChosen(isChecked());
}

QSize SyncChoiceRow::sizeHint() const
{
    return { layout()->sizeHint().width(), heightForWidth(width()) };
}

QSize SyncChoiceRow::minimumSizeHint() const
{
    return layout()->minimumSize().expandedTo({ 0, minimumHeight });
}

int SyncChoiceRow::heightForWidth(int width) const
{
    // A bordered row 300 wide leaves 300 - 24 - 18 - 12 = 246 for text; the floor of 1 keeps a
    // zero or negative width from reaching the labels.
    const int textWidth = std::max(1, width - 2 * padding() - markSize - spacing);
    int column = lineSpacing * std::max(0, int(m_lines.size()) - 1);
    for (const WrappingLabel* line : m_lines)
        column += line->heightForWidth(textWidth);
    // With a border, a text column of 20 gives 24 + 20 = 44, and one of 40 gives 64.
    return std::max(minimumHeight, 2 * padding() + std::max(markSize, column));
}

void SyncChoiceRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_bordered) {
        painter.fillRect(rect(), Qt::black);
        if (hasFocus()) {
            painter.setPen(studioAccent());
            painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        return;
    }
    painter.setOpacity(isEnabled() ? 1.0 : kDisabledOpacity);
    painter.setBrush(studioFieldBackground());
    painter.setPen(isChecked() || hasFocus() ? studioAccent() : studioHairline());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

} // namespace cantomelle
