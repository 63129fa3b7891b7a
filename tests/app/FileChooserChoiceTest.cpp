/*
 * Checks FileChooserChoice::themeRequest() against a table of made-up installations. Each row
 * builds its own folder tree and environment; the first has everything the portal's chooser needs,
 * and each later row spoils one condition, so a failing row's `what` names the condition.
 */
#include "app/FileChooserChoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

// Returns void because ASSERT_TRUE needs it. A failed open leaves only this helper: the test is
// marked as failed, but its loop goes on.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(FileChooserChoice, TheDesktopsChooserWhereThePortalAndQtsThemeForItAreInstalled)
{
    const struct {
        const char* what;
        bool personChoseTheme;
        bool bus;
        bool theme;
        bool service;
        const char* interfaces;
        bool portal;
    } rows[] = {
        { "everything installed", false, true, true, true,
            "org.freedesktop.impl.portal.FileChooser;org.freedesktop.impl.portal.Print;", true },
        { "a theme the person chose", true, true, true, true, "org.freedesktop.impl.portal.FileChooser;", false },
        { "no session bus", false, false, true, true, "org.freedesktop.impl.portal.FileChooser;", false },
        { "no portal theme in Qt", false, true, false, true, "org.freedesktop.impl.portal.FileChooser;", false },
        { "no portal service", false, true, true, false, "org.freedesktop.impl.portal.FileChooser;", false },
        { "no backend that chooses files", false, true, true, true, "org.freedesktop.impl.portal.Screenshot;", false },
    };
    for (const auto& row : rows) {
        // A new folder for each row, so files of an earlier row cannot satisfy a later one.
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const FileChooserChoice::Places places { root.filePath(QStringLiteral("plugins")),
            { root.filePath(QStringLiteral("portals")) }, { root.filePath(QStringLiteral("services")) } };
        // An empty file is enough here and for the service below: the answer is expected to follow
        // from their presence.
        if (row.theme)
            write(places.qtPlugins + QStringLiteral("/platformthemes/libqxdgdesktopportal.so"), "");
        if (row.service)
            write(places.busServices.front() + QStringLiteral("/org.freedesktop.portal.Desktop.service"), "");
        // Written in every row, so only the Interfaces list varies. The last row lists Screenshot
        // alone and therefore expects no request.
        write(places.portalDescriptions.front() + QStringLiteral("/gtk.portal"),
            QByteArray("[portal]\nDBusName=org.freedesktop.impl.portal.desktop.gtk\nInterfaces=") + row.interfaces
                + "\n");
        // Starts empty rather than from the system's environment, so the desktop that runs the
        // tests cannot change the result.
        QProcessEnvironment environment;
        if (row.bus)
            environment.insert(
                QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/run/user/1000/bus"));
        if (row.personChoseTheme)
            environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3"));
        const std::optional<QByteArray> request = FileChooserChoice::themeRequest(environment, places);
        const std::optional<QByteArray> expected
            = row.portal ? std::optional<QByteArray>(QByteArrayLiteral("xdgdesktopportal")) : std::nullopt;
        EXPECT_EQ(request, expected) << row.what;
    }
}

} // namespace
} // namespace cantomelle::test
