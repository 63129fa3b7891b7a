/*
 * Builds a row of checkable buttons in an exclusive group and colours them by style sheets
 * computed from the palette. Button ids are label indices, so selection, clicks and renaming all
 * speak of positions in the row. A click travels from the group to onPick, while select() changes
 * the checked state directly. Since the colours are written into the style sheets, a palette
 * change has to rebuild them.
 */
#include "ui/SegmentedPicker.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>

#include <cmath>

namespace cantomelle {

namespace {

constexpr int cornerRadius = 6;

// Undoes the sRGB encoding of a channel from 0 to 1; dark values lie on the linear part of the
// curve, the rest on the power part.
double channelLuminance(float channel)
{
    return channel <= 0.03928f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * channelLuminance(rgb.redF()) + 0.7152 * channelLuminance(rgb.greenF())
        + 0.0722 * channelLuminance(rgb.blueF());
}

// An amount of 0 gives `from` and 1 gives `to`: a channel going from 0.2 to 1.0 by 0.25 becomes
// 0.4. The result is opaque, whatever the alpha of the inputs.
QColor mixed(const QColor& from, const QColor& to, double amount)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    auto channel = [amount](float x, float y) { return float(x + (y - x) * amount); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()), channel(a.blueF(), b.blueF()));
}

// Keeps the preferred colour if it reaches 4.5:1, else takes the better of black and white. One of
// those two reaches it on any opaque fill: the worst case, a luminance near 0.18, still gives
// about 4.58.
QColor readableOn(const QColor& fill, const QColor& preferred)
{
    constexpr double readable = 4.5;
    if (SegmentedPicker::contrast(preferred, fill) >= readable)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return SegmentedPicker::contrast(black, fill) >= SegmentedPicker::contrast(white, fill) ? black : white;
}

QString segmentStyle(const SegmentedPicker::Colors& colors, bool first, bool last)
{
    // Only the outer ends of the row are rounded, so neighbouring segments meet squarely; a single
    // segment is both first and last and gets all four corners.
    const QString left = first ? QString::number(cornerRadius) : QStringLiteral("0");
    const QString right = last ? QString::number(cornerRadius) : QStringLiteral("0");
    // The arguments go in by number, not by where the markers appear, so their order must match %1
    // to %7. Only the border is written with its alpha, since the palette's Mid colour may be
    // translucent.
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; padding: 4px 12px;"
                          " border-top-left-radius: %5px; border-bottom-left-radius: %5px;"
                          " border-top-right-radius: %6px; border-bottom-right-radius: %6px; }"
                          " QPushButton:checked { background: %4; color: %7; }")
        .arg(colors.otherFill.name(), colors.otherText.name(), colors.border.name(QColor::HexArgb),
            colors.selectedFill.name(), left, right, colors.selectedText.name());
}

} // namespace

double SegmentedPicker::contrast(const QColor& first, const QColor& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // Taking the larger luminance on top makes the order of the colours irrelevant. Black against
    // white gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

SegmentedPicker::Colors SegmentedPicker::colors(const QPalette& palette)
{
    Colors colors;
    colors.otherFill = palette.color(QPalette::Button);
    colors.otherText = palette.color(QPalette::ButtonText);
    colors.border = palette.color(QPalette::Mid);
    // Away from the other segments: lighter on a dark button, darker on a light one.
    const QColor away = luminance(colors.otherFill) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    const QColor highlight = palette.color(QPalette::Highlight);
    colors.selectedFill = highlight;
    // Each step mixes from the original highlight, so step 5 means 25 % of the way, not a further
    // 25 %. Step 20 is pure white or black, which differs from the button by more than 4.5 given
    // the 0.18 split above, so the minimum is reached by the last step at the latest.
    for (int step = 1; step <= 20 && contrast(colors.selectedFill, colors.otherFill) < minimumContrast; ++step)
        colors.selectedFill = mixed(highlight, away, step / 20.0);
    // Chosen after the fill is final, because moving the fill may make the palette's own text
    // colour unreadable.
    colors.selectedText = readableOn(colors.selectedFill, palette.color(QPalette::HighlightedText));
    return colors;
}

SegmentedPicker::SegmentedPicker(const QStringList& labels, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    setMaximumWidth(maximumWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* segment = new QPushButton(labels[i], this);
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        // The id is the label's index, which selected(), select() and onPick depend on.
        m_group->addButton(segment, i);
        row->addWidget(segment);
    }
    // The group reports clicks, not setChecked(), which keeps select() silent. Clicking the
    // segment already selected reports its index again. onPick is read at each click, so it may be
    // set or replaced after construction.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        if (onPick)
            onPick(index);
    });
    paintSegments();
}

void SegmentedPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintSegments();
}

void SegmentedPicker::paintSegments()
{
    const Colors painted = colors(palette());
    const QList<QAbstractButton*> buttons = m_group->buttons();
    // The group lists its buttons in the order they were added, so the first and last here are the
    // ends of the row.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        buttons[i]->setStyleSheet(segmentStyle(painted, i == 0, i == buttons.size() - 1));
}

std::optional<int> SegmentedPicker::selected() const
{
    // The group answers -1 when nothing is checked, and the ids start at 0.
    const int index = m_group->checkedId();
    return index < 0 ? std::nullopt : std::optional(index);
}

QStringList SegmentedPicker::labels() const
{
    QStringList labels;
    for (auto* button : m_group->buttons())
        labels << button->text();
    return labels;
}

void SegmentedPicker::setLabels(const QStringList& labels)
{
    const QList<QAbstractButton*> buttons = m_group->buttons();
    // With fewer labels than segments, the remaining segments keep their text.
    for (qsizetype i = 0; i < std::min(labels.size(), buttons.size()); ++i)
        buttons[i]->setText(labels[i]);
}

void SegmentedPicker::select(std::optional<int> index)
{
    // An exclusive group keeps one segment checked; none checked needs it open for a moment.
    m_group->setExclusive(false);
    // Every segment is set, so the old selection is cleared in the same pass. An index that
    // matches no segment, such as 7 in a row of three, leaves none checked, just as no index does.
    for (auto* button : m_group->buttons())
        button->setChecked(index && m_group->id(button) == *index);
    m_group->setExclusive(true);
}

} // namespace cantomelle
