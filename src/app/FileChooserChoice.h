#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace cantomelle {

// Whether file choosers are the desktop's, through the file-chooser portal, or Qt's own. Qt
// sends them to the portal only under its portal theme, which it picks by itself only inside a
// sandbox; the program asks for it where the portal and that theme are installed.
struct FileChooserChoice {
    struct Places {
        // Qt's plugin folder, holding platformthemes/.
        QString qtPlugins;
        // Where the portal's backends describe themselves (*.portal).
        QStringList portalDescriptions;
        // Where the session bus finds the services it starts.
        QStringList busServices;
    };

    static Places installed();
    // Before the application object exists: the value for QT_QPA_PLATFORMTHEME, or none where
    // the person chose a theme, there is no session bus, or the portal or Qt's theme for it is
    // missing.
    static std::optional<QByteArray> themeRequest(const QProcessEnvironment& environment, const Places& places);
};

} // namespace cantomelle
