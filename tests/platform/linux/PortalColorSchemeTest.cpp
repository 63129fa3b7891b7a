/*
 * Checks how PortalColorScheme turns three outside sources into a ColorScheme: the desktop
 * portal's variant, GNOME's settings string and the text of a GTK settings file. The readers are
 * called directly with values made here, so no bus or file is needed. The first two fall back to
 * noPreference for input they don't know, whereas the GTK reader returns nullopt when the text
 * doesn't decide.
 */
#include "platform/linux/PortalColorScheme.h"

#include <QDBusVariant>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

TEST(PortalColorScheme, ReadsThePortalsValueWrappedOnceOrTwice)
{
    // The numbers 1 and 2 mean dark and light; 0, the unlisted 7, a string and an invalid variant
    // all give noPreference. The doubly wrapped 1 must still come out dark.
    const struct {
        QVariant value;
        ColorScheme scheme;
    } cases[] = {
        { QVariant::fromValue(uint(1)), ColorScheme::dark },
        { QVariant::fromValue(uint(2)), ColorScheme::light },
        { QVariant::fromValue(uint(0)), ColorScheme::noPreference },
        { QVariant::fromValue(uint(7)), ColorScheme::noPreference },
        { QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(2)))), ColorScheme::light },
        { QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(1)))))),
            ColorScheme::dark },
        { QVariant(QStringLiteral("dark")), ColorScheme::noPreference },
        { QVariant(), ColorScheme::noPreference },
    };
    for (const auto& row : cases)
        EXPECT_EQ(PortalColorScheme::fromPortal(row.value), row.scheme) << row.value.typeName();
}

TEST(PortalColorScheme, ReadsGnomesKey)
{
    EXPECT_EQ(PortalColorScheme::fromGnome(QStringLiteral("prefer-dark")), ColorScheme::dark);
    EXPECT_EQ(PortalColorScheme::fromGnome(QStringLiteral("prefer-light")), ColorScheme::light);
    EXPECT_EQ(PortalColorScheme::fromGnome(QStringLiteral("default")), ColorScheme::noPreference);
    EXPECT_EQ(PortalColorScheme::fromGnome(QString()), ColorScheme::noPreference);
}

TEST(PortalColorScheme, ReadsGtksSettingsGroupOnly)
{
    // An explicit 0 or false is an answer, light, and differs from nullopt. The key counts under
    // [Settings] alone, and spaces around it and its value are ignored.
    const struct {
        const char* text;
        std::optional<ColorScheme> scheme;
    } cases[] = {
        { "[Settings]\ngtk-application-prefer-dark-theme=1\n", ColorScheme::dark },
        { "[Settings]\n  gtk-application-prefer-dark-theme = true\n", ColorScheme::dark },
        { "[Settings]\ngtk-application-prefer-dark-theme=0\n", ColorScheme::light },
        { "[Settings]\ngtk-application-prefer-dark-theme=false\n", ColorScheme::light },
        { "[Settings]\ngtk-theme-name=Adwaita\n", std::nullopt },
        { "[Other]\ngtk-application-prefer-dark-theme=1\n", std::nullopt },
        { "gtk-application-prefer-dark-theme=1\n", std::nullopt },
        { "[Settings]\ngtk-application-prefer-dark-theme=maybe\n", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& row : cases)
        EXPECT_EQ(PortalColorScheme::fromGtkSettings(QString::fromUtf8(row.text)), row.scheme) << row.text;
}

} // namespace
