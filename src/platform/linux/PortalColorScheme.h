#pragma once

#include "platform/ColorSchemeSource.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace cantomelle {

class GSettingsPlace;

// The desktop's preference as the Settings portal gives it (org.freedesktop.appearance
// color-scheme), else GNOME's color-scheme key, else GTK's gtk-application-prefer-dark-theme in
// its settings.ini. Read on a worker; the portal's SettingChanged is followed afterwards.
class PortalColorScheme final : public ColorSchemeSource {
    Q_OBJECT

public:
    PortalColorScheme(std::shared_ptr<GSettingsPlace> settings, QString gtkSettingsFile, QObject* parent = nullptr);

    void start() override;

    // The portal's value: 1 prefers dark, 2 prefers light, anything else no preference.
    static ColorScheme fromPortal(const QVariant& value);
    // GNOME's key: "prefer-dark", "prefer-light" or "default".
    static ColorScheme fromGnome(const QString& value);
    // The [Settings] group of GTK's settings.ini; none when it does not say.
    static std::optional<ColorScheme> fromGtkSettings(const QString& text);

    struct Reading {
        QDBusConnection bus;
        ColorScheme scheme = ColorScheme::noPreference;
    };
    // Blocks on the bus and the disk: for a worker.
    static Reading read(const GSettingsPlace* settings, const QString& gtkSettingsFile);

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void follow(const Reading& reading);

    std::shared_ptr<GSettingsPlace> m_settings;
    QString m_gtkSettingsFile;
    bool m_started = false;
};

} // namespace cantomelle
