/*
 * Drives DesktopMotion through real GSettings calls, with values kept in memory instead of the
 * user's settings. A test writes enable-animations, runs the GLib main context so that listeners
 * hear of it, then reads reduceMotion or counts its signals.
 */
#include "ui/DesktopMotion.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstdlib>

namespace cantomelle {
namespace {

class DesktopMotionTest : public ::testing::Test {
protected:
    // GIO reads both once, at the first use of GSettings in the process.
    static void SetUpTestSuite()
    {
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        ::setenv("GSETTINGS_SCHEMA_DIR", CANTOMELLE_TEST_SCHEMAS, 1);
    }

    // The memory backend keeps values for the life of the process, so an "off" left by one test
    // would otherwise reach the next.
    void SetUp() override { setEnableAnimations(true); }

    static void setEnableAnimations(bool enabled)
    {
        // g_settings_new aborts the process if the schema is not installed, so the schema
        // directory set above must contain it.
        GSettings* settings = g_settings_new(DesktopMotion::interfaceSchema);
        g_settings_set_boolean(settings, "enable-animations", enabled);
        g_object_unref(settings);
        deliverChanges();
    }

    static void deliverChanges()
    {
        // FALSE means do not block: the loop ends once nothing is ready to dispatch.
        while (g_main_context_iteration(nullptr, FALSE)) { }
    }
};

TEST_F(DesktopMotionTest, ReducesMotionExactlyWhenTheDesktopTurnsAnimationsOff)
{
    setEnableAnimations(false);
    EXPECT_TRUE(DesktopMotion().reduceMotion());
    setEnableAnimations(true);
    EXPECT_FALSE(DesktopMotion().reduceMotion());
}

TEST_F(DesktopMotionTest, ReportsEachChangeOfTheSettingOnce)
{
    DesktopMotion motion;
    QSignalSpy changes(&motion, &DesktopMotion::reduceMotionChanged);

    setEnableAnimations(false);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_TRUE(motion.reduceMotion());

    // Writing the value already held must not produce a second signal.
    setEnableAnimations(false);
    EXPECT_EQ(changes.size(), 1);

    setEnableAnimations(true);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_FALSE(changes.at(1).at(0).toBool());
    EXPECT_FALSE(motion.reduceMotion());
}

TEST_F(DesktopMotionTest, KeepsAnimationsOnWithoutTheSchemaOrTheKey)
{
    // Animations are turned off first, so a false reduceMotion below cannot simply come from the
    // real setting.
    setEnableAnimations(false);
    for (const char* schema : { "org.cantomelle.test.missing", "org.cantomelle.test.without-animations" }) {
        SCOPED_TRACE(schema);
        DesktopMotion motion(schema);
        EXPECT_FALSE(motion.reduceMotion());
    }
}

} // namespace
} // namespace cantomelle
