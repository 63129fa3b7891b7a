#pragma once

#include <QObject>

using GSettings = struct _GSettings;

namespace cantomelle {

// The desktop's reduce-motion setting: GNOME's "enable-animations" of
// org.gnome.desktop.interface, inverted. Where the schema or the key is missing, animations
// stay on. Follows the setting while it changes; main thread only.
class DesktopMotion final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* interfaceSchema = "org.gnome.desktop.interface";

    explicit DesktopMotion(const char* schemaId = interfaceSchema, QObject* parent = nullptr);
    ~DesktopMotion() override;

    bool reduceMotion() const { return m_reduceMotion; }

Q_SIGNALS:
    void reduceMotionChanged(bool reduceMotion);

private:
    static void animationsChanged(GSettings* settings, const char* key, DesktopMotion* self);
    void read();

    GSettings* m_settings = nullptr;
    unsigned long m_changedHandler = 0;
    bool m_reduceMotion = false;
};

} // namespace cantomelle
