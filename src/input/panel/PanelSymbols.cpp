/*
 * Turns the panel's symbol names into tinted pixmaps drawn from the desktop's icon theme. symbol()
 * first makes sure that icon folders and theme names are set, then maps the name through
 * themeName(), loads the icon and paints the colour over its shape. The theme set-up changes
 * process-wide Qt state on the first call, so the application object must exist by then.
 */
#include "input/panel/PanelSymbols.h"

#include <QIcon>
#include <QPainter>
#include <QStandardPaths>

#include <array>
#include <utility>

namespace cantomelle::PanelSymbols {

QString themeName(const QString& name)
{
    // Several symbols may share one icon, as both exclamationmark.triangle names do.
    static const std::array<std::pair<QString, QString>, 17> names { {
        { QStringLiteral("xmark"), QStringLiteral("window-close-symbolic") },
        { QStringLiteral("stop.fill"), QStringLiteral("media-playback-stop-symbolic") },
        { QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy-symbolic") },
        { QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning-symbolic") },
        { QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning-symbolic") },
        { QStringLiteral("arrow.up.forward.app"), QStringLiteral("document-open-symbolic") },
        { QStringLiteral("arrow.up.right.square"), QStringLiteral("send-to-symbolic") },
        { QStringLiteral("mic.slash.fill"), QStringLiteral("microphone-disabled-symbolic") },
        { QStringLiteral("gearshape"), QStringLiteral("emblem-system-symbolic") },
        { QStringLiteral("checkmark"), QStringLiteral("object-select-symbolic") },
        { QStringLiteral("sparkles"), QStringLiteral("starred-symbolic") },
        { QStringLiteral("slider.horizontal.3"), QStringLiteral("open-menu-symbolic") },
        { QStringLiteral("mic.fill"), QStringLiteral("audio-input-microphone-symbolic") },
        { QStringLiteral("waveform"), QStringLiteral("audio-volume-high-symbolic") },
        { QStringLiteral("note.text"), QStringLiteral("text-x-generic-symbolic") },
        { QStringLiteral("person.2.wave.2"), QStringLiteral("system-users-symbolic") },
        { QStringLiteral("square.and.pencil"), QStringLiteral("document-edit-symbolic") },
    } };
    for (const auto& [symbol, icon] : names) {
        if (symbol == name)
            return icon;
    }
    // A name outside the table passes through unchanged, so a freedesktop name such as
    // edit-copy-symbolic also works as input.
    return name;
}

namespace {

// Platforms without a desktop theme (offscreen, bare X servers) search no icon folders.
void findThemes()
{
    // The initialiser of a local static runs once, so later calls do not override theme settings
    // made after the first.
    static const bool found = [] {
        QStringList paths = QIcon::themeSearchPaths();
        const QStringList shared
            = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                QStandardPaths::LocateDirectory);
        for (const QString& path : shared) {
            if (!paths.contains(path))
                paths << path;
        }
        // Qt's own paths stay in front and shared folders are appended only when absent, which
        // keeps the existing search order.
        QIcon::setThemeSearchPaths(paths);
        // Without a theme of its own the application would find none.
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        // hicolor is searched last in any case.
        const QString fallback = QIcon::fallbackThemeName();
        // A fallback theme other than hicolor is left as it is.
        if (fallback.isEmpty() || fallback == QStringLiteral("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(found);
}

} // namespace

QPixmap symbol(const QString& name, int pointSize, const QColor& color, qreal devicePixelRatio)
{
    findThemes();
    const QIcon icon = QIcon::fromTheme(themeName(name));
    if (icon.isNull())
        return {};
    const QSize size(pointSize, pointSize);
    // The size is in device-independent pixels: 14 at a ratio of 2 asks for an image of 28 by 28
    // pixels.
    QPixmap pixmap = icon.pixmap(size, devicePixelRatio);
    if (pixmap.isNull())
        return {};
    QPainter painter(&pixmap);
    // SourceIn keeps the icon's alpha and replaces its colour, so the background stays transparent
    // and smoothed edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), size), color);
    return pixmap;
}

} // namespace cantomelle::PanelSymbols
