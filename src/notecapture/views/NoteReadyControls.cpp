/*
 * Lays out four controls by hand, choosing one, two or three rows from their size hints and the
 * width at hand. place() is the centre: heightForWidth() runs it to measure and resizeEvent() runs
 * it to set geometry, so the height promised to the parent layout matches the rows drawn. After
 * placing, the tab order is rebuilt to follow the rows. A null control measures zero and is
 * skipped.
 */
#include "notecapture/views/NoteReadyControls.h"

#include <algorithm>

namespace cantomelle {

namespace {

// The size hint held within the widget's own limits. A control hinting 200 by 30 with its width
// fixed at 350 therefore measures 350 by 30.
QSize hintOf(const QWidget* widget)
{
    return widget ? widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize()) : QSize(0, 0);
}

int oneRowWidth(QSize mode, QSize microphone, QSize record, QSize import)
{
    // Three gaps separate four controls, two separate three. Widths of 230, 350, 120 and 160 need
    // 860 + 3 * 18 = 914; without the 350 they need 510 + 2 * 18 = 546.
    const int gaps = microphone.width() > 0 ? 3 : 2;
    return mode.width() + microphone.width() + record.width() + import.width() + gaps * NoteReadyControls::rowSpacing;
}

// Puts `widget` at `x`, centred in a row from `top` that is `height` tall.
void putInRow(QWidget* widget, int x, int top, int height, bool apply)
{
    if (!widget || !apply)
        return;
    const QSize size = hintOf(widget);
    // Half the spare height goes above: a control 28 tall in a row of 40 starts 6 below the top.
    widget->setGeometry(x, top + (height - size.height()) / 2, size.width(), size.height());
}

// The controls' own stops in the order given, so that Tab follows the arrangement shown.
void chainTabOrder(std::initializer_list<QWidget*> controls)
{
    // Carried across controls, so the last stop of one links to the first stop of the next.
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (!control)
            continue;
        QList<QWidget*> stops;
        if (control->focusPolicy() & Qt::TabFocus)
            stops.append(control);
        // A composite control may take no focus itself, as with a label and picker in a plain box,
        // so its focusable descendants join the chain too.
        for (QWidget* inside : control->findChildren<QWidget*>())
            if (inside->focusPolicy() & Qt::TabFocus)
                stops.append(inside);
        for (QWidget* stop : stops) {
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

} // namespace

NoteReadyControls::NoteReadyControls(QWidget* mode, QWidget* microphone, QWidget* record, QWidget* import,
                                     QWidget* parent)
    : QWidget(parent), m_mode(mode), m_microphone(microphone), m_record(record), m_import(import)
{
    // The controls become children here, since geometry is set in this widget's coordinates; as
    // their Qt parent it also deletes them.
    for (QWidget* control : { m_mode, m_microphone, m_record, m_import }) {
        if (control)
            control->setParent(this);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

NoteReadyControls::Arrangement NoteReadyControls::arrangementFor(int width, QSize mode, QSize microphone,
                                                                 QSize record, QSize import)
{
    if (oneRowWidth(mode, microphone, record, import) <= width)
        return Arrangement::oneRow;
    // Both limits are inclusive. With widths 230, 350, 120 and 160 the first of two rows needs 230
    // + 12 + 120 + 8 + 160 = 530, so 914 and up gives one row, 530 to 913 two, and less gives
    // three.
    const int firstOfTwo = mode.width() + leastGap + record.width() + buttonSpacing + import.width();
    if (std::max(firstOfTwo, microphone.width()) <= width)
        return Arrangement::twoRows;
    return Arrangement::threeRows;
}

NoteReadyControls::Arrangement NoteReadyControls::arrangementFor(int width) const
{
    return arrangementFor(width, hintOf(m_mode), hintOf(m_microphone), hintOf(m_record), hintOf(m_import));
}

QSize NoteReadyControls::sizeHint() const
{
    const int width = oneRowWidth(hintOf(m_mode), hintOf(m_microphone), hintOf(m_record), hintOf(m_import));
    return { width, heightForWidth(width) };
}

QSize NoteReadyControls::minimumSizeHint() const
{
    // The widest line of the three-row arrangement, the narrowest of the three. With the widths
    // above it is 230 + 12 + 120 = 362.
    const int width = std::max({ hintOf(m_mode).width() + leastGap + hintOf(m_record).width(),
        hintOf(m_microphone).width(), hintOf(m_import).width() });
    return { width, heightForWidth(width) };
}

int NoteReadyControls::heightForWidth(int width) const
{
    return place(width, false);
}

void NoteReadyControls::resizeEvent(QResizeEvent*)
{
    // The rows change with the width, and so does the reading order: in two rows the microphone
    // comes last, in three it comes before the import.
    place(width(), true);
    switch (arrangementFor(width())) {
    case Arrangement::oneRow:
        chainTabOrder({ m_mode, m_microphone, m_record, m_import });
        break;
    case Arrangement::twoRows:
        chainTabOrder({ m_mode, m_record, m_import, m_microphone });
        break;
    case Arrangement::threeRows:
        chainTabOrder({ m_mode, m_record, m_microphone, m_import });
        break;
    }
}

int NoteReadyControls::place(int width, bool apply) const
{
    const QSize mode = hintOf(m_mode), microphone = hintOf(m_microphone), record = hintOf(m_record),
                import = hintOf(m_import);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Positions are worked out from the leading edge and mirrored for right-to-left: at width 914
    // a control 230 wide at 0 moves to 684.
    auto at = [&](int x, QSize size) { return rtl ? width - x - size.width() : x; };
    switch (arrangementFor(width)) {
    case Arrangement::oneRow: {
        const int height = std::max({ mode.height(), microphone.height(), record.height(), import.height() });
        int x = 0;
        for (QWidget* control : { m_mode, m_microphone, m_record, m_import }) {
            if (!control)
                continue;
            putInRow(control, at(x, hintOf(control)), 0, height, apply);
            x += hintOf(control).width() + rowSpacing;
        }
        return height;
    }
    case Arrangement::twoRows: {
        const int first = std::max({ mode.height(), record.height(), import.height() });
        putInRow(m_mode, at(0, mode), 0, first, apply);
        // The buttons are placed back from the trailing edge, so spare width falls after the mode.
        // At width 600 the import starts at 440 and the record button at 600 - 160 - 8 - 120 =
        // 312.
        putInRow(m_import, at(width - import.width(), import), 0, first, apply);
        putInRow(m_record, at(width - import.width() - buttonSpacing - record.width(), record), 0, first, apply);
        if (!m_microphone)
            return first;
        putInRow(m_microphone, at(0, microphone), first + lineSpacing, microphone.height(), apply);
        return first + lineSpacing + microphone.height();
    }
    case Arrangement::threeRows: {
        const int first = std::max(mode.height(), record.height());
        putInRow(m_mode, at(0, mode), 0, first, apply);
        putInRow(m_record, at(width - record.width(), record), 0, first, apply);
        int top = first + lineSpacing;
        // Without a microphone its line and the spacing after it are both left out, and the import
        // moves up.
        if (m_microphone) {
            putInRow(m_microphone, at(0, microphone), top, microphone.height(), apply);
            top += microphone.height() + lineSpacing;
        }
        putInRow(m_import, at(0, import), top, import.height(), apply);
        return top + import.height();
    }
    }
    return 0;
}

} // namespace cantomelle
