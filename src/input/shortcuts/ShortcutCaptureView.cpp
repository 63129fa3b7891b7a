/*
 * Claims the keyboard through focus and accepted shortcut overrides, then hands each press to
 * whichever callbacks the owner has set.
 */
#include "input/shortcuts/ShortcutCaptureView.h"

#include "ui/StudioColors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace cantomelle {

ShortcutCaptureView::ShortcutCaptureView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(width, height);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Type shortcut…"));
    // The delay lets the owner place the view before it takes the focus; with `this` as context
    // the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

bool ShortcutCaptureView::event(QEvent* event)
{
    // Accepting the override makes every combination a plain key press for this view.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ShortcutCaptureView::keyPressEvent(QKeyEvent* event)
{
    // Accepted even when no callback is set, so the press does not travel on to the parent widget.
    event->accept();
    if (event->key() == Qt::Key_Escape) {
        if (onCancel)
            onCancel();
        return;
    }
    if (onKey)
        onKey(*event);
}

void ShortcutCaptureView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Clicking elsewhere cancels, once the focus has moved on.
    QTimer::singleShot(0, this, [this] {
        // Looked up when the timer fires, so an owner that has cleared the callback by then hears
        // nothing.
        if (onCancel)
            onCancel();
    });
}

void ShortcutCaptureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), studioFieldBackground());
    painter.setFont(font());
    painter.setPen(studioSecondaryText());
    // The point given to drawText is the baseline; adding the ascent puts the top of the text 5
    // pixels down.
    painter.drawText(QPoint(8, 5 + painter.fontMetrics().ascent()), QStringLiteral("Type shortcut…"));
}

} // namespace cantomelle
