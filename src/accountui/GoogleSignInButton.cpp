/*
 * Draws the whole button by hand in paintEvent. Nothing is cached: the colours come from the
 * current palette and the label size from the current width at every paint, so a repaint is enough
 * after a change. The size hints, the label size and the painting add up the same padding, logo
 * and spacing, and have to change together.
 */
#include "accountui/GoogleSignInButton.h"

#include "ui/PrimaryButton.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace cantomelle {

GoogleSignInButton::GoogleSignInButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("account.signInWithGoogle"));
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
}

GoogleButtonTheme::Look GoogleSignInButton::look() const
{
    return GoogleButtonTheme::look(PrimaryButton::isDarkScheme(palette()));
}

QFont GoogleSignInButton::labelFont(qreal size) const
{
    QFont font = this->font();
    // A pixel size must be a whole number above zero, so 13.6 becomes 14.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(QFont::Medium);
    return font;
}

// Measures the label at full size and scales it by the room left beside the logo. At width 200 the
// room is 200 - 32 - 20 - 12 = 136; a label 190 wide gives 19 * 136 / 190 = 13.6. The floor is 19
// * 0.7 = 13.3, which also covers a room of zero or less.
qreal GoogleSignInButton::labelSize() const
{
    const int room = width() - 2 * padding - logoSize - spacing;
    const int natural = QFontMetrics(labelFont(fontSize)).horizontalAdvance(title);
    if (natural <= room || natural <= 0)
        return fontSize;
    return qMax(fontSize * smallestScale, fontSize * qreal(room) / natural);
}

QSize GoogleSignInButton::sizeHint() const
{
    const int label = QFontMetrics(labelFont(fontSize)).horizontalAdvance(title);
    return { 2 * padding + logoSize + spacing + label, height };
}

QSize GoogleSignInButton::minimumSizeHint() const
{
    return { 2 * padding + logoSize, height };
}

void GoogleSignInButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
}

void GoogleSignInButton::paintEvent(QPaintEvent*)
{
    const GoogleButtonTheme::Look colours = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to everything painted below, the logo and the label included.
    painter.setOpacity(isEnabled() ? 1.0 : GoogleButtonTheme::disabledOpacity);
    // The border's pen is centred on the path, so half a pixel of inset keeps the one-pixel line
    // inside the widget and on whole pixels.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
    painter.fillPath(shape, GoogleButtonTheme::color(colours.fill));
    if (isDown()) {
        QColor tint = GoogleButtonTheme::color(colours.text);
        tint.setAlphaF(GoogleButtonTheme::pressedTint);
        painter.fillPath(shape, tint);
    }
    painter.setPen(QPen(GoogleButtonTheme::color(colours.border), 1));
    painter.drawPath(shape);

    const QFont font = labelFont(labelSize());
    const QFontMetrics metrics(font);
    const int room = width() - 2 * padding - logoSize - spacing;
    // Shortens the label when it is still too wide, either at the smallest size or after rounding
    // up.
    const QString shown = metrics.elidedText(title, Qt::ElideRight, qMax(0, room));
    const int content = logoSize + spacing + metrics.horizontalAdvance(shown);
    // Centres the logo and label together, but never closer to the left edge than the padding: at
    // width 300 with a label 190 wide, (300 - 222) / 2 = 39.
    const int left = qMax(padding, (width() - content) / 2);
    const QRect logo(left, (height - logoSize) / 2, logoSize, logoSize);
    painter.drawPixmap(logo, QIcon(QStringLiteral(":/accountui/GoogleSignInLogo.svg")).pixmap(logo.size(), devicePixelRatioF()));
    painter.setFont(font);
    painter.setPen(GoogleButtonTheme::color(colours.text));
    // QRect::right() is the last column inside the logo, hence the 1 before the spacing.
    painter.drawText(QRect(logo.right() + 1 + spacing, 0, width() - logo.right() - spacing - padding, height),
        Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace cantomelle
