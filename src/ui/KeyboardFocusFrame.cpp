#include "ui/KeyboardFocusFrame.h"

#include "ui/StudioStyle.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace cantomelle {

namespace {

bool keyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

QWidget* pastScrollArea(const QAbstractScrollArea* area, bool forward)
{
    if (!KeyboardFocusFrame::holdsControls(area))
        return nullptr;
    QWidget* next = forward ? area->nextInFocusChain() : area->previousInFocusChain();
    for (; next && next != area; next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        if (KeyboardFocusFrame::takesTab(next) && next->window() == area->window()
            && !KeyboardFocusFrame::holdsControls(next))
            return next;
    }
    return nullptr;
}

// Drawn over the control's parent around the control; clicks pass through to what lies below.
// A focus frame is what assistive technology leaves out of the tree: a decoration, not an
// element to name. It is placed here, not by following a widget as Qt's own frame does.
class Ring final : public QFocusFrame {
public:
    explicit Ring(QWidget* parent) : QFocusFrame(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(StudioStyle::focusRingColor(palette()), StudioStyle::focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = StudioStyle::focusRingWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 6, 6);
    }
};

} // namespace

KeyboardFocusFrame::KeyboardFocusFrame(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

KeyboardFocusFrame::~KeyboardFocusFrame()
{
    if (qApp)
        qApp->removeEventFilter(this);
    delete m_ring;
}

bool KeyboardFocusFrame::takesTab(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
        && !widget->focusProxy();
}

// A scroll area that holds controls is no stop of its own: its controls take the focus and
// scroll themselves into view. The stop past it in the direction Tab went, or none.
bool KeyboardFocusFrame::holdsControls(const QWidget* widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget);
    if (!area)
        return false;
    const QList<QWidget*> inside = area->viewport()->findChildren<QWidget*>();
    return std::any_of(inside.begin(), inside.end(), takesTab);
}

bool KeyboardFocusFrame::ringedByStyle(const QWidget* widget)
{
    // A subclass that paints itself (PrimaryButton and its kin) names its own class.
    const char* className = widget->metaObject()->className();
    const bool plainButton = qstrcmp(className, "QPushButton") == 0 || qstrcmp(className, "QToolButton") == 0;
    return plainButton || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QSlider*>(widget)
        || qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)
        || qobject_cast<const QAbstractItemView*>(widget);
}

bool KeyboardFocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool tabbed = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
            if (const auto* area = qobject_cast<const QAbstractScrollArea*>(widget); area && tabbed) {
                if (QWidget* control = pastScrollArea(area, reason == Qt::TabFocusReason)) {
                    control->setFocus(reason);
                    break;
                }
            }
            // A window that comes back keeps showing where the keyboard left the focus.
            const bool byKeyboard = keyboardReason(reason)
                || (reason == Qt::ActiveWindowFocusReason
                    && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange));
            follow(widget, byKeyboard);
        }
        break;
    case QEvent::FocusOut:
        if (watched == m_target && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            hide();
        break;
    case QEvent::MouseButtonPress:
        hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        if (watched == m_target)
            place();
        break;
    case QEvent::Hide:
        if (watched == m_target && m_ring)
            m_ring->hide();
        break;
    default:
        break;
    }
    return false;
}

void KeyboardFocusFrame::follow(QWidget* widget, bool byKeyboard)
{
    if (!byKeyboard || widget->isWindow() || !widget->parentWidget() || ringedByStyle(widget)) {
        hide();
        return;
    }
    m_target = widget;
    if (!m_ring || m_ring->parentWidget() != widget->parentWidget()) {
        delete m_ring;
        m_ring = new Ring(widget->parentWidget());
    }
    place();
}

void KeyboardFocusFrame::place()
{
    if (!m_target || !m_ring)
        return;
    // Where the parent has no room past the control (a row as wide as its column), the ring
    // takes the control's own edge there rather than being cut off.
    const QRect outside = m_target->geometry().adjusted(-margin, -margin, margin, margin);
    m_ring->setGeometry(outside.intersected(m_ring->parentWidget()->rect()));
    m_ring->raise();
    m_ring->setVisible(m_target->isVisible());
    m_ring->update();
}

void KeyboardFocusFrame::hide()
{
    m_target = nullptr;
    if (m_ring)
        m_ring->hide();
}

} // namespace cantomelle
