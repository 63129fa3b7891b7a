/*
 * Shows a ContextSheet with two push buttons and an empty body, then checks its answers to keys,
 * its background and where its controls sit. The fixture counts the clicks of each button, so a
 * key press is judged by the click it causes, while the other tests read a grabbed pixel or the
 * geometry.
 */
#include "context/ui/ContextSheet.h"
#include "support/Warnings.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

class ContextSheetTest : public ::testing::Test {
protected:
    ContextSheetTest()
        : cancel(new QPushButton(QStringLiteral("Cancel"))), confirm(new QPushButton(QStringLiteral("Save"))),
          sheet(QStringLiteral("Title"), cancel, confirm, new QWidget)
    {
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancelled; });
        QObject::connect(confirm, &QPushButton::clicked, [this] { ++confirmed; });
        sheet.resize(400, 300);
        sheet.show();
        QApplication::setActiveWindow(&sheet);
    }

    QColor background()
    {
        return sheet.grab().toImage().pixelColor(sheet.width() / 2, sheet.height() / 2);
    }

    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    // Both buttons are declared before the sheet: members are initialised in this order, and the
    // sheet takes the two pointers.
    QPushButton* cancel;
    QPushButton* confirm;
    int cancelled = 0;
    int confirmed = 0;
    ContextSheet sheet;
};

TEST_F(ContextSheetTest, EscapeAndReturnAnswerOnlyWhileTheirControlIsEnabled)
{
    QTest::keyClick(&sheet, Qt::Key_Escape);
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(confirmed, 1);
    cancel->setEnabled(false);
    confirm->setEnabled(false);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(confirmed, 1);
}

TEST_F(ContextSheetTest, TheBackgroundFollowsTheColourScheme)
{
    QPalette dark = sheet.palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    sheet.setPalette(dark);
    EXPECT_EQ(background(), QColor(Qt::black));
    QPalette light = sheet.palette();
    // Window is 240 grey here while white is expected, so painting QPalette::Window as it stands
    // would fail.
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, Qt::black);
    sheet.setPalette(light);
    EXPECT_EQ(background(), QColor(Qt::white));
}

TEST_F(ContextSheetTest, TheControlsSitAtTheTrailingEdgeConfirmLast)
{
    EXPECT_LT(cancel->geometry().right(), confirm->geometry().left());
    // QRect::right() is left + width - 1, hence the extra 1: a sheet 400 wide puts this edge at
    // 399 - rowPadding.
    EXPECT_EQ(confirm->geometry().right(), sheet.width() - ContextSheet::rowPadding - 1);
}

} // namespace
