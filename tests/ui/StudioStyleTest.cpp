/*
 * Checks that keyboard focus can be seen and that labels keep clear of arrows. The focus tests
 * show a real page, take a picture, move the focus with Tab, take another and compare the two
 * pixel by pixel as a contrast ratio. Controls drawn by the style carry the ring inside their own
 * area, while a button that paints itself gets it from a frame on the page around it, so the two
 * are grabbed differently. The remaining tests ask the accessibility tree what a reader meets, or
 * work out from the style's rectangles and metrics where label and arrow lie.
 */
#include "ui/StudioStyle.h"

#include "ui/KeyboardFocusFrame.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"

#include "support/Warnings.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace cantomelle::test {
namespace {

// The relative luminance of the WCAG guidelines: each sRGB channel is made linear, then weighted
// by how bright it looks to the eye. The weights add up to 1, so black gives 0 and white 1, while
// a grey of 0.5 gives only about 0.21. Alpha is ignored.
double luminance(QColor colour)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The order of the two colours does not matter, as the lighter one always goes on top. The result
// runs from 1 for equal luminance to 21 for black and white; the 0.05 keeps the division defined
// for black.
double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette scheme(bool dark)
{
    // The roles not set below keep the values of the default palette.
    QPalette palette;
    const QColor window = dark ? QColor(30, 30, 30) : QColor(246, 246, 246);
    const QColor control = dark ? QColor(58, 58, 58) : QColor(255, 255, 255);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Button, control);
    palette.setColor(QPalette::Base, control);
    palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    palette.setColor(QPalette::ButtonText, dark ? Qt::white : Qt::black);
    palette.setColor(QPalette::Text, dark ? Qt::white : Qt::black);
    return palette;
}

// The most any pixel of `focused` differs from the same pixel of `unfocused`, as a contrast ratio.
double mostChanged(const QImage& unfocused, const QImage& focused)
{
    // Equal pixels have a ratio of 1, so two identical pictures return 1. Only the area common to
    // both is compared, so a change of size does not read outside either picture.
    double most = 1;
    for (int y = 0; y < std::min(unfocused.height(), focused.height()); ++y)
        for (int x = 0; x < std::min(unfocused.width(), focused.width()); ++x)
            most = std::max(most, contrast(unfocused.pixelColor(x, y), focused.pixelColor(x, y)));
    return most;
}

TEST(StudioStyleTest, KeyboardFocusDrawsARingThatStandsOutInBothSchemes)
{
    // Qt's offscreen platform prints this message when a window is shown, so the guard is set up
    // before the first page.
    const ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    // Declared outside the loop because setStyle does not take ownership: the controls of each
    // pass are gone before the style is.
    StudioStyle style;
    for (const bool dark : { true, false }) {
        const QPalette palette = scheme(dark);
        const QColor ring = StudioStyle::focusRingColor(palette);
        // The ring can lie against the page as well as against the control, so it has to stand out
        // from both. 3 is the least contrast that WCAG asks for parts that are not text.
        EXPECT_GE(contrast(ring, palette.color(QPalette::Window)), 3.0) << dark;
        EXPECT_GE(contrast(ring, palette.color(QPalette::Button)), 3.0) << dark;

        QWidget page;
        page.setPalette(palette);
        auto* column = new QVBoxLayout(&page);
        auto* first = new QLineEdit;
        auto* button = new QPushButton(QStringLiteral("Add word"));
        auto* combo = new QComboBox;
        combo->addItem(QStringLiteral("Keep all history"));
        auto* box = new QCheckBox(QStringLiteral("Sync"));
        const std::vector<QWidget*> controls { first, button, combo, box };
        // The order in which the controls join the page is also the order in which Tab visits
        // them, which the loop below relies on.
        for (QWidget* control : controls) {
            control->setStyle(&style);
            column->addWidget(control);
        }
        page.show();
        // Key events and focusWidget() depend on a window that is really up, so nothing is pressed
        // before the page is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        first->setFocus(Qt::TabFocusReason);
        // Starts at 1 because the first control already has the focus and only serves as the place
        // to tab from. Each Tab then moves from controls[i - 1] to controls[i].
        for (std::size_t i = 1; i < controls.size(); ++i) {
            QWidget* control = controls[i];
            // Has to be taken before the Tab key, while the focus is still on the control before.
            const QImage unfocused = control->grab().toImage();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), control) << "Tab goes on in reading order";
            const QImage focused = control->grab().toImage();
            EXPECT_GE(mostChanged(unfocused, focused), 3.0) << control->metaObject()->className() << " dark " << dark;
        }
    }
}

// What a person sees of `control`: the page around it, with the room its ring takes.
QImage around(QWidget& page, QWidget* control)
{
    // The page is grabbed and not the control, because the ring lies outside the control's own
    // rectangle. With a margin of m, a control of w by h gives a picture of w + 2m by h + 2m. The
    // geometry is in the parent's coordinates, so the control must be a direct child of the page.
    const int room = KeyboardFocusFrame::margin;
    return page.grab(control->geometry().adjusted(-room, -room, room, room)).toImage();
}

TEST(StudioStyleTest, ControlsThatPaintThemselvesGetARingOnKeyboardFocusOnly)
{
    const ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    // Kept alive through all the focus changes of the test, as the ring comes from this object and
    // not from the button.
    const KeyboardFocusFrame frame;
    for (const bool dark : { true, false }) {
        QWidget page;
        page.setPalette(dark ? studioDarkPalette() : studioLightPalette());
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        column->setSpacing(12);
        column->setContentsMargins(12, 12, 12, 12);
        auto* first = new QPushButton(QStringLiteral("Cancel"));
        auto* primary = new PrimaryButton(QStringLiteral("Add word"), false);
        auto* last = new QPushButton(QStringLiteral("Done"));
        // The casts give the list one element type; the compiler cannot deduce it from pointers to
        // different classes.
        for (QWidget* control :
            { static_cast<QWidget*>(first), static_cast<QWidget*>(primary), static_cast<QWidget*>(last) })
            column->addWidget(control);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        first->setFocus(Qt::TabFocusReason);
        // Taken while the first button has the focus. It serves both comparisons below, with the
        // ring and after the click.
        const QImage unfocused = around(page, primary);

        QTest::keyClick(first, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), primary);
        EXPECT_GE(mostChanged(unfocused, around(page, primary)), 3.0) << "dark " << dark;

        // A click moves the focus with nothing drawn, as the desktop does.
        QTest::keyClick(primary, Qt::Key_Tab);
        // The focus was moved on to the last button first, so this click really brings it back. A
        // whole click also releases the button, so its pressed look is over when the picture is
        // taken.
        QTest::mouseClick(primary, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), primary);
        // Not held to exactly 1, so that small differences in painting pass, but far below the 3
        // that a ring reaches.
        EXPECT_LT(mostChanged(unfocused, around(page, primary)), 1.5) << "dark " << dark;
    }
}

// The ring is a decoration: a screen reader walking the page meets the controls only, not a
// nameless element drawn beside them.
TEST(StudioStyleTest, TheKeyboardRingIsNoElementForAScreenReader)
{
    const ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    const KeyboardFocusFrame frame;
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* first = new QPushButton(QStringLiteral("Cancel"));
    auto* primary = new PrimaryButton(QStringLiteral("Add word"), false);
    column->addWidget(first);
    column->addWidget(primary);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), primary);
    const QList<QWidget*> drawn = page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Two buttons and the ring. Without this check the test would also pass if no ring had been
    // drawn at all.
    ASSERT_EQ(drawn.size(), 3) << "the ring stands over the page beside both buttons";

    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&page);
    ASSERT_NE(access, nullptr);
    QStringList heard;
    for (int i = 0; i < access->childCount(); ++i)
        heard.push_back(access->child(i)->text(QAccessible::Name));
    EXPECT_EQ(heard, QStringList({ QStringLiteral("Cancel"), QStringLiteral("Add word") }));
}

TEST(StudioStyleTest, AComboBoxKeepsRoomForItsArrowAfterTheLabel)
{
    StudioStyle style;
    QComboBox combo;
    combo.setStyle(&style);
    combo.addItem(QStringLiteral("Keep all history"));
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    // The combo box is never shown, so initFrom copies a default size. The size hint replaces it,
    // as it is the size whose room for the label is in question.
    option.rect = QRect(QPoint(), combo.sizeHint());
    const QRect arrow = style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &combo);
    const QRect label = style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    EXPECT_GE(label.width(), combo.fontMetrics().horizontalAdvance(QStringLiteral("Keep all history")));
    EXPECT_LE(label.right(), arrow.left());
}

TEST(StudioStyleTest, AMenuButtonKeepsItsCornerArrowClearOfTheLabel)
{
    StudioStyle style;
    QToolButton button;
    button.setStyle(&style);
    button.setText(QStringLiteral("Manage"));
    button.setPopupMode(QToolButton::InstantPopup);
    QMenu menu;
    menu.addAction(QStringLiteral("Reload"));
    // Set before the size is asked for, so that the size hint is that of a button with a menu.
    button.setMenu(&menu);
    const QSize size = button.sizeHint();
    // The arrow sits in the bottom right corner; the label is centred in the whole button.
    const int arrowLeft = size.width() + 4 - style.pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &button);
    // The right end of a text centred in the button: half the width plus half the text. A button
    // 80 wide with a text of 50 gives (80 + 50) / 2 = 65.
    const int labelRight = (size.width() + button.fontMetrics().horizontalAdvance(button.text())) / 2;
    EXPECT_LE(labelRight, arrowLeft);
}

} // namespace
} // namespace cantomelle::test
