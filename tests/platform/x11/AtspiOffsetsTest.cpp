/*
 * Checks that offsets convert between a toolkit's own counting and UTF-16 without landing inside a
 * surrogate pair, and that a session probe explains a Wayland or an empty environment but accepts
 * a plain X11 one.
 */
#include "platform/linux/AtspiOffsets.h"
#include "platform/linux/LinuxSession.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

// "a😀e◌́b": 5 code points, 6 UTF-16 units.
const QString kText = QStringLiteral("a😀e\u0301b");

TEST(AtspiOffsets, CodePointToolkitsAreConverted)
{
    const AtspiOffsets gtk(kText, AtspiOffsets::countsUtf16(QStringLiteral("GTK")));
    EXPECT_EQ(gtk.toUtf16(0), 0);
    EXPECT_EQ(gtk.toUtf16(1), 1);
    // The two code points before it, a and the emoji, take 1 + 2 units, so code point 2 starts at
    // unit 3.
    EXPECT_EQ(gtk.toUtf16(2), 3);
    EXPECT_EQ(gtk.toUtf16(5), 6);
    EXPECT_EQ(gtk.toUtf16(9), 6) << "clamped to the end";
    EXPECT_EQ(gtk.fromUtf16(3), 2);
    EXPECT_EQ(gtk.fromUtf16(6), 5);
    EXPECT_EQ(gtk.fromUtf16(2), 1) << "inside the emoji: its start";
}

TEST(AtspiOffsets, QtCountsUtf16UnitsButNeverSplitsAPair)
{
    const AtspiOffsets qt(kText, AtspiOffsets::countsUtf16(QStringLiteral("Qt")));
    EXPECT_EQ(qt.toUtf16(3), 3);
    EXPECT_EQ(qt.fromUtf16(3), 3);
    // The emoji spans units 1 and 2, so unit 2 moves back to 1.
    EXPECT_EQ(qt.fromUtf16(2), 1);
    EXPECT_EQ(qt.toUtf16(2), 1);
}

TEST(LinuxSession, WaylandAndMissingDisplaysSayWhy)
{
    QProcessEnvironment wayland;
    wayland.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    // DISPLAY is set too: the Wayland reason must still win.
    wayland.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
    EXPECT_TRUE(LinuxSession::probe(wayland).x11Unavailable()->contains(QLatin1String("Wayland")));
    EXPECT_TRUE(LinuxSession::probe(QProcessEnvironment()).x11Unavailable());
    QProcessEnvironment x11;
    x11.insert(QStringLiteral("DISPLAY"), QStringLiteral(":1"));
    x11.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    EXPECT_FALSE(LinuxSession::probe(x11).x11Unavailable());
}

} // namespace
} // namespace cantomelle
