/*
 * Writes Locate Pointer into the test schemas, reads it back with readEnvironment() and checks the
 * notes and recommended key worked out from it. Two tests name a schema that isn't installed, to
 * check the fallback values.
 */
#include "DesktopSettings.h"
#include "input/shortcuts/ShortcutConflicts.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

using namespace ShortcutConflicts;

class ShortcutConflictsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::useTestSchemas(); }
    // The memory backend lasts for the whole process, so a value left on would reach the next
    // test. The default argument puts the key back to Control_L too.
    void TearDown() override { test::setLocatePointer(false); }
};

TEST_F(ShortcutConflictsTest, ADesktopWithoutTheSchemasHasNoConflict)
{
    const Environment environment = readEnvironment("org.cantomelle.test.absent", "org.cantomelle.test.absent");
    EXPECT_EQ(environment, Environment {});
    EXPECT_EQ(environment.locatePointerKey, QStringLiteral("Control_L"));
    EXPECT_TRUE(notes(DoubleTapKey::control, environment).isEmpty());
    EXPECT_EQ(recommendedKey(environment), DoubleTapKey::control);
}

TEST_F(ShortcutConflictsTest, LocatePointerOnAControlKeyConflictsWithControlOnly)
{
    struct Case {
        bool on;
        QString key;
        bool conflict;
    };
    // The last two cases each change one thing: Control_L with the setting off, and the setting on
    // with another key. Neither is a conflict.
    for (const Case& c : { Case { true, QStringLiteral("Control_L"), true }, Case { true, QStringLiteral("Control_R"), true },
             Case { false, QStringLiteral("Control_L"), false }, Case { true, QStringLiteral("Super_L"), false } }) {
        test::setLocatePointer(c.on, c.key);
        const Environment environment = readEnvironment();
        EXPECT_EQ(environment, (Environment { c.on, c.key })) << c.key.toStdString();
        const auto control = notes(DoubleTapKey::control, environment);
        // Fatal, because control[0] is read below and an empty list would make that undefined.
        ASSERT_EQ(control.size(), c.conflict ? 1 : 0) << c.key.toStdString();
        EXPECT_EQ(recommendedKey(environment), c.conflict ? std::nullopt : std::optional(DoubleTapKey::control));
        EXPECT_TRUE(notes(DoubleTapKey::off, environment).isEmpty());
        EXPECT_TRUE(notes(DoubleTapKey::globe, environment).isEmpty());
        if (c.conflict) {
            EXPECT_EQ(control[0].owner, Owner::locatePointer);
            EXPECT_EQ(control[0].problem, QStringLiteral("Your desktop shows the pointer when you press Control."));
            EXPECT_EQ(control[0].fix,
                QStringLiteral("Open Settings › Accessibility › Pointing & Clicking, and turn off Locate Pointer."));
        }
    }
}

TEST_F(ShortcutConflictsTest, AMissingMutterSchemaMeansGnomesDefaultKey)
{
    // Control_R is stored here so that reading Control_L back shows the default was used and not
    // the stored key.
    test::setLocatePointer(true, QStringLiteral("Control_R"));
    const Environment environment = readEnvironment(interfaceSchema, "org.cantomelle.test.absent");
    EXPECT_TRUE(environment.locatePointer);
    EXPECT_EQ(environment.locatePointerKey, QStringLiteral("Control_L"));
    EXPECT_EQ(notes(DoubleTapKey::control, environment).size(), 1);
}

} // namespace
} // namespace cantomelle
