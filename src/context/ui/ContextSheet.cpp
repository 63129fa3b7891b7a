/*
 * Lays out the sheet's frame around controls and content the caller made, and routes keys to those
 * controls. A key clicks its control, so it takes the same path as the mouse and the caller's
 * handlers decide what happens.
 */
#include "context/ui/ContextSheet.h"

#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioFont.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

// Answers its key while the control is enabled; a disabled one swallows it, so the dialog
// underneath does not close or confirm on its own.
void answerKey(QWidget* sheet, QKeySequence key, QAbstractButton* control)
{
    auto* shortcut = new QShortcut(key, sheet);
    // Active only while the focus is in the sheet or one of its children, so widgets elsewhere in
    // the window keep their keys.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, control, [control] {
        if (control->isEnabled() && control->isVisible())
            control->click();
    });
}

QHBoxLayout* paddedRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(ContextSheet::rowPadding, ContextSheet::rowPadding, ContextSheet::rowPadding,
        ContextSheet::rowPadding);
    return row;
}

} // namespace

ContextSheet::ContextSheet(const QString& title, QAbstractButton* cancel, QAbstractButton* confirm, QWidget* content,
    QWidget* parent)
    : QWidget(parent), m_cancel(cancel), m_confirm(confirm)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    QHBoxLayout* titleRow = paddedRow();
    m_title = plainLabel(title, StudioFont::sized(StudioFont::headline, QFont::DemiBold), this);
    m_title->setWordWrap(false);
    titleRow->addWidget(m_title);
    titleRow->addStretch(1);
    stack->addLayout(titleRow);
    stack->addWidget(new HairlineDivider(this));
    // The content takes the spare height; the title and button rows keep theirs.
    stack->addWidget(content, 1);
    stack->addWidget(new HairlineDivider(this));

    QHBoxLayout* buttons = paddedRow();
    buttons->setSpacing(buttonSpacing);
    buttons->addStretch(1);
    buttons->addWidget(cancel, 0, Qt::AlignVCenter);
    buttons->addWidget(confirm, 0, Qt::AlignVCenter);
    // Adding the row makes this sheet the parent of both controls, so a caller may pass them
    // without one.
    stack->addLayout(buttons);

    // A confirm control of another type has no default state to set; the keys below work for it
    // all the same.
    if (auto* button = qobject_cast<QPushButton*>(confirm))
        button->setDefault(true);
    answerKey(this, QKeySequence(Qt::Key_Escape), cancel);
    answerKey(this, QKeySequence(Qt::Key_Return), confirm);
    // Key_Enter is the keypad's key, separate from Key_Return.
    answerKey(this, QKeySequence(Qt::Key_Enter), confirm);
}

QString ContextSheet::title() const
{
    return m_title->text();
}

void ContextSheet::setTitle(const QString& title)
{
    m_title->setText(title);
}

void ContextSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), PrimaryButton::isDarkScheme(palette()) ? Qt::black : Qt::white);
}

void ContextSheet::changeEvent(QEvent* event)
{
    // paintEvent() picks the background from the palette, so a new palette needs a repaint.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace cantomelle
