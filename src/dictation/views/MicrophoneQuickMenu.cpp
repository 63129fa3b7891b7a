/*
 * Draws the microphone button as a row or a chip and opens a menu that is refilled on each click.
 * A pick in the menu goes to the audio input, whose change signal comes back here to tell the
 * owner and redraw. Choices made elsewhere take the same path, so the button needs no separate
 * update.
 */
#include "dictation/views/MicrophoneQuickMenu.h"

#include "dictation/AudioInput.h"
#include "dictation/views/MicrophoneMenuSection.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace cantomelle {

namespace {

constexpr int kRowHeight = 30;
constexpr int kChipHeight = 24;
constexpr int kChipMargin = 8;
constexpr int kChipSpacing = 3;

void drawSymbol(QPainter& painter, const QRectF& rect, const QString& symbol, int size, const QColor& color)
{
    // Rendered at the device's pixel ratio for sharpness, then centred by its logical size. Using
    // the raw pixel size would shift it up and left on a scaled screen.
    const QPixmap pixmap = Symbols::pixmap(symbol, size, color, painter.device()->devicePixelRatioF());
    const QSizeF logical = pixmap.deviceIndependentSize();
    painter.drawPixmap(
        QPointF(rect.center().x() - logical.width() / 2, rect.center().y() - logical.height() / 2), pixmap);
}

} // namespace

MicrophoneQuickMenu::MicrophoneQuickMenu(
    AudioInput& input, Style style, bool narrow, std::function<void()> picked, QWidget* parent)
    : QAbstractButton(parent), m_input(input), m_style(style), m_narrow(narrow), m_picked(std::move(picked))
{
    setObjectName(style == Style::chip ? QStringLiteral("pill.microphone") : QStringLiteral("edge.microphone"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Taken before the signal is connected, so the first real change is compared with the choice
    // at construction.
    m_shownUID = m_input.selectedUID();
    connect(this, &QAbstractButton::clicked, this, &MicrophoneQuickMenu::openMenu);
    connect(&m_input, &AudioInput::selectedUIDChanged, this, [this] {
        // exchange() returns the old UID while m_shownUID already holds the new one when the two
        // are compared. A signal that brings the same UID again therefore does not call
        // `m_picked`.
        if (std::exchange(m_shownUID, m_input.selectedUID()) != m_shownUID && m_picked)
            m_picked();
        describe();
    });
    // The label can change while the choice stays the same, for example when a device is unplugged
    // or the default moves.
    connect(&m_input, &AudioInput::devicesChanged, this, &MicrophoneQuickMenu::describe);
    connect(&m_input, &AudioInput::defaultIDChanged, this, &MicrophoneQuickMenu::describe);
    describe();
}

QString MicrophoneQuickMenu::rowName() const
{
    const auto device = m_input.resolvedInput();
    return device ? device->name : QStringLiteral("Microphone disconnected");
}

void MicrophoneQuickMenu::openMenu()
{
    // The device list is brought up to date first, since fillMenu() builds its entries from it.
    m_input.refreshDevices();
    fillMenu();
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void MicrophoneQuickMenu::fillMenu()
{
    // One menu is kept for the button's life and emptied at each opening, so menu() stays valid
    // between openings.
    if (!m_menu)
        m_menu = new QMenu(this);
    m_menu->clear();
    addMicrophoneSection(*m_menu, m_input);
    m_menu->addSeparator();
    m_menu->addAction(microphoneMenuFootnote)->setEnabled(false);
}

void MicrophoneQuickMenu::describe()
{
    const QString label = m_input.menuLabel();
    setToolTip(QStringLiteral("Microphone: ") + label);
    setAccessibleName(QStringLiteral("Microphone, ") + label);
    // The row's width follows the name, so the layout has to ask for the size again, besides the
    // repaint.
    updateGeometry();
    update();
}

QSize MicrophoneQuickMenu::sizeHint() const
{
    // Symbol column, gap, name, slack and chevron column. A name 100 wide asks for 188;
    // paintEvent() then puts the chevron at 158 and leaves 110 for the name, so it is not cut.
    // Change these numbers and those in paintEvent() together.
    if (m_style == Style::row)
        return { 34 + 10 + QFontMetrics(StudioFont::sized(12, QFont::Medium)).horizontalAdvance(rowName()) + 14 + 30,
            kRowHeight };
    if (m_narrow)
        return { kChipHeight, kChipHeight };
    // 16 for the margins, 11 and 8 for the symbols and 3 between them make 38.
    return { 2 * kChipMargin + 11 + kChipSpacing + 8, kChipHeight };
}

void MicrophoneQuickMenu::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    m_input.refreshDevices();
}

void MicrophoneQuickMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_style == Style::row) {
        drawSymbol(painter, QRectF(0, 1, 34, 28), QStringLiteral("mic"), 13, studioAccent());
        const QRect chevron(width() - 30, 1, 30, 28);
        // Clamped at zero, because a row squeezed below 78 would otherwise get a negative width.
        const QRect name(44, 0, std::max(0, chevron.left() - 4 - 44), height());
        painter.setFont(StudioFont::sized(12, QFont::Medium));
        painter.setPen(studioSecondaryText());
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(rowName(), Qt::ElideRight, name.width()));
        drawSymbol(painter, chevron, QStringLiteral("chevron.up.chevron.down"), 10, studioSecondaryText());
        return;
    }
    QPainterPath capsule;
    // A radius of half the height rounds the ends fully; at the narrow size of 24 by 24 this is a
    // circle.
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, QColor::fromRgbF(1, 1, 1, 0.14f));
    if (m_narrow) {
        drawSymbol(painter, QRectF(rect()), QStringLiteral("mic.fill"), 11, Qt::white);
        return;
    }
    drawSymbol(painter, QRectF(kChipMargin, 0, 11, height()), QStringLiteral("mic.fill"), 11, Qt::white);
    drawSymbol(painter, QRectF(kChipMargin + 11 + kChipSpacing, 0, 8, height()), QStringLiteral("chevron.down"), 8,
        Qt::white);
}

} // namespace cantomelle
