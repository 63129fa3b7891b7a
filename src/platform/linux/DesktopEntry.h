#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace cantomelle {

// What an application's desktop file says about it, as far as choosing one to open a file with
// needs.
struct DesktopEntry {
    // The desktop-file id, "org.xfce.mousepad.desktop".
    QString id;
    QString path;
    QString name;
    QStringList categories;
    bool terminal = false;
    bool operator==(const DesktopEntry&) const = default;

    bool inCategory(const QString& category) const { return categories.contains(category); }

    // None for anything but an application that is installed: another type, a hidden entry,
    // one whose TryExec program is missing, or text without a [Desktop Entry] group.
    static std::optional<DesktopEntry> parse(const QString& id, const QString& path, const QByteArray& text);
    // Blocking: every entry of the applications folders, the first folder winning for an id.
    // An entry in a subfolder has the folder in its id ("kde4/kate.desktop" is "kde4-kate.desktop").
    static std::vector<DesktopEntry> installed(const QStringList& folders);
};

} // namespace cantomelle
