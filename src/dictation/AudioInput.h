#pragma once

#include "dictation/InputDevice.h"
#include "platform/AudioHardware.h"
#include "runtime/Result.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

namespace cantomelle {

class UserDefaults;

// The computer's input devices and the microphone the user chose (System Default when none):
// resolves the device a capture uses and points an engine's input at it. Main thread.
class AudioInput : public QObject {
    Q_OBJECT

public:
    // Callers choose their own words for these.
    enum class InputError { unavailable, selectionFailed };

    static inline const QString selectedUIDKey = QStringLiteral("macInputDeviceUID");

    // With `listens`, device-list and default-device changes re-list the devices.
    AudioInput(AudioHardware& hardware, UserDefaults& defaults, bool listens, QObject* parent = nullptr);

    // The devices with input streams, a UID and a name, sorted by name as a file browser sorts.
    static std::vector<InputDevice> listDevices(const AudioHardware& hardware);
    // The chosen UID's device (never the default in its place), or with no choice the default.
    static std::optional<InputDevice> resolve(const QString& selectedUID, const std::vector<InputDevice>& devices,
                                                 std::optional<std::uint32_t> defaultID);

    const std::vector<InputDevice>& devices() const { return m_devices; }
    std::optional<std::uint32_t> defaultID() const { return m_defaultID; }
    const QString& selectedUID() const { return m_selectedUID; }
    // The empty string is System Default; written to the user defaults at once.
    void setSelectedUID(const QString& uid);

    void refreshDevices();
    std::optional<InputDevice> resolvedInput() const;
    // The default device's name, or "Unavailable".
    QString defaultDeviceName() const;
    // What the menus name the microphone: the chosen device ("Microphone disconnected" when
    // it is gone), or "System Default · " and the default device.
    QString menuLabel() const;

    // Points the node at the resolved device (the current default for System Default) and
    // answers the device's name.
    Result<QString, InputError> apply(AudioInputNode& node);
    // Sets the device and reads it back.
    static Result<void, InputError> setDevice(AudioInputNode& node, std::uint32_t deviceID);

Q_SIGNALS:
    void devicesChanged();
    void defaultIDChanged();
    void selectedUIDChanged();

private:
    AudioHardware& m_hardware;
    UserDefaults& m_defaults;
    std::vector<InputDevice> m_devices;
    std::optional<std::uint32_t> m_defaultID;
    QString m_selectedUID;
};

// The node's input format when it is usable, else its output format as it is.
AudioFormat usableInputFormat(const AudioInputNode& node);

} // namespace cantomelle
