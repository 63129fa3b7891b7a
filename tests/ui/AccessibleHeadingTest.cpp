/*
 * Checks that markAsHeading gives a label the heading role in Qt's accessibility interface without
 * changing how its name is chosen: the label's text, or its accessible name where one is set. An
 * unmarked label serves as the control.
 */
#include "ui/AccessibleHeading.h"

#include <QAccessible>
#include <QLabel>

#include <gtest/gtest.h>

using namespace cantomelle;

TEST(AccessibleHeadingTest, AMarkedLabelReadsAsAHeadingByItsTextOrItsAccessibleName)
{
    QLabel plain(QStringLiteral("Body text"));
    QLabel heading(QStringLiteral("On this device"));
    QLabel named(QStringLiteral("Style"));
    named.setAccessibleName(QStringLiteral("Style for each app"));
    markAsHeading(&heading);
    markAsHeading(&named);

    // Qt caches the interfaces returned by queryAccessibleInterface and owns them, so the test
    // does not delete them.
    QAccessibleInterface* plainInterface = QAccessible::queryAccessibleInterface(&plain);
    ASSERT_NE(plainInterface, nullptr);
    EXPECT_NE(plainInterface->role(), QAccessible::Heading);

    QAccessibleInterface* headingInterface = QAccessible::queryAccessibleInterface(&heading);
    ASSERT_NE(headingInterface, nullptr);
    EXPECT_EQ(headingInterface->role(), QAccessible::Heading);
    EXPECT_EQ(headingInterface->text(QAccessible::Name), QStringLiteral("On this device"));

    QAccessibleInterface* namedInterface = QAccessible::queryAccessibleInterface(&named);
    ASSERT_NE(namedInterface, nullptr);
    EXPECT_EQ(namedInterface->role(), QAccessible::Heading);
    // The label still shows "Style"; the longer accessible name takes precedence over it for a
    // screen reader.
    EXPECT_EQ(namedInterface->text(QAccessible::Name), QStringLiteral("Style for each app"));
}
