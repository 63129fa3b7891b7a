/*
 * Builds a fixed-width column that asks the user to turn accessibility on for the application. The
 * constructor creates the labels for both outcomes once, and setAccessibilityRunning() then
 * chooses between them by visibility alone. The headline and the switch row stay in either case.
 * The application's name is read once, during construction, and goes into the headline, the row
 * and two of the texts.
 */
#include "setup/views/SetupHelperContent.h"

#include "setup/AppDisplayName.h"
#include "setup/views/SetupSwitchDrawing.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

QLabel* wrappingLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Without this, QLabel guesses the format, and a name or command containing something like a
    // tag could be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* secondaryLabel(const QString& text, QWidget* parent)
{
    QLabel* label = wrappingLabel(text, parent);
    QPalette palette = label->palette();
    QColor secondary = palette.color(QPalette::WindowText);
    // Fades the label's own text colour to 70% instead of naming a grey, so it suits light and
    // dark palettes alike.
    secondary.setAlphaF(0.7);
    palette.setColor(QPalette::WindowText, secondary);
    label->setPalette(palette);
    return label;
}

// The application as it appears in the list: icon, name and the switch to turn on.
QWidget* switchRow(const QString& name, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("setupHelper.row"));
    row->setAttribute(Qt::WA_StyledBackground);
    // The dot in the object name is escaped because a bare one would end the id in the selector.
    // Selecting by id also keeps the background and rounding off the labels inside the row.
    row->setStyleSheet(QStringLiteral("#setupHelper\\.row { background: rgba(127, 127, 127, 46); border-radius: 9px; }"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    auto* icon = new QLabel(row);
    icon->setPixmap(QApplication::windowIcon().pixmap(28, 28));
    // Holds the 28 by 28 space even when the icon yields a smaller pixmap or none, so the name
    // stays aligned.
    icon->setFixedSize(28, 28);
    layout->addWidget(icon);
    auto* title = new QLabel(name, row);
    title->setTextFormat(Qt::PlainText);
    QFont medium = title->font();
    medium.setWeight(QFont::Medium);
    title->setFont(medium);
    layout->addWidget(title);
    layout->addStretch();
    layout->addWidget(new SetupSwitchDrawing(row));
    return row;
}

} // namespace

SetupHelperContent::SetupHelperContent(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("setupHelper.content"));
    const QString name = appDisplayName();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 28, 18, 18);
    layout->setSpacing(12);

    auto* headline = wrappingLabel(QStringLiteral("Turn on ") + name, this);
    QFont headlineFont = headline->font();
    headlineFont.setBold(true);
    headlineFont.setPointSizeF(headlineFont.pointSizeF() * 1.15);
    headline->setFont(headlineFont);
    layout->addWidget(headline);
    layout->addWidget(switchRow(name, this));

    m_instruction = secondaryLabel(QStringLiteral("%1 couldn't turn on accessibility by itself. Run this in a "
                                                  "terminal, then restart the apps you dictate into:")
                                       .arg(name),
        this);
    layout->addWidget(m_instruction);
    m_command = wrappingLabel(command, this);
    m_command->setObjectName(QStringLiteral("setupHelper.command"));
    m_command->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Lets the command be selected and copied into a terminal.
    m_command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_command);
    m_movesOn = secondaryLabel(name + QStringLiteral(" moves on by itself."), this);
    layout->addWidget(m_movesOn);
    m_notRunning = secondaryLabel(QStringLiteral("Accessibility isn't running in this session. Install the package "
                                                 "at-spi2-core, then log out and back in."),
        this);
    layout->addWidget(m_notRunning);
    // Fixed before the call below, whose adjustSize() can then change only the height.
    setFixedWidth(width);
    // Needs all four labels to exist, as it dereferences each. Until a caller reports otherwise,
    // the command is what shows.
    setAccessibilityRunning(true);
}

void SetupHelperContent::setAccessibilityRunning(bool running)
{
    m_instruction->setVisible(running);
    m_command->setVisible(running);
    m_movesOn->setVisible(running);
    m_notRunning->setVisible(!running);
    // Hidden labels take no room in the layout, so the height has to be fitted again after each
    // switch.
    adjustSize();
}

} // namespace cantomelle
