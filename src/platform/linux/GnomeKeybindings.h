#pragma once

#include "platform/DesktopKeybindings.h"

#include <memory>

namespace cantomelle {

class GSettingsPlace;

// GNOME's custom shortcuts: the paths listed in `custom-keybindings` of the media-keys
// settings, each a relocatable `custom-keybinding` with a name, a command and a binding. Keys
// already used by a custom shortcut or by one of GNOME's own are refused. The settings are
// read and written on a worker.
class GnomeKeybindings final : public DesktopKeybindings {
public:
    static constexpr const char* mediaKeysSchema = "org.gnome.settings-daemon.plugins.media-keys";
    static constexpr const char* customSchema = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
    static constexpr const char* customPathPrefix = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

    explicit GnomeKeybindings(std::shared_ptr<GSettingsPlace> place);

    QCoro::Task<Result> add(QString name, QString accelerator, QString command) override;

    // Synchronous, on the calling thread.
    static Result addNow(
        const GSettingsPlace& place, const QString& name, const QString& accelerator, const QString& command);

private:
    std::shared_ptr<GSettingsPlace> m_place;
};

} // namespace cantomelle
