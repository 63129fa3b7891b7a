#include "dictation/AudioInput.h"

#include "runtime/UserDefaults.h"

#include <QCollator>

#include <algorithm>

namespace cantomelle {

AudioInput::AudioInput(AudioHardware& hardware, UserDefaults& defaults, bool listens, QObject* parent)
    : QObject(parent), m_hardware(hardware), m_defaults(defaults)
{
    m_selectedUID = defaults.string(selectedUIDKey).valueOr(QString());
    refreshDevices();
    if (listens) {
        // Each notice re-lists on a later turn of the loop; notices are not coalesced.
        connect(&hardware, &AudioHardware::devicesChanged, this, &AudioInput::refreshDevices, Qt::QueuedConnection);
        connect(&hardware, &AudioHardware::defaultInputChanged, this, &AudioInput::refreshDevices,
                Qt::QueuedConnection);
    }
}

std::vector<InputDevice> AudioInput::listDevices(const AudioHardware& hardware)
{
    std::vector<InputDevice> listed;
    for (const auto& device : hardware.devices()) {
        if (!device.hasInputStreams || !device.uid || !device.name)
            continue;
        listed.push_back(InputDevice{device.id, *device.uid, *device.name});
    }
    // The C locale's collation has no numeric mode; fall back to English there.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(listed.begin(), listed.end(), [&](const InputDevice& a, const InputDevice& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return listed;
}

std::optional<InputDevice> AudioInput::resolve(const QString& selectedUID,
                                                     const std::vector<InputDevice>& devices,
                                                     std::optional<std::uint32_t> defaultID)
{
    auto found = selectedUID.isEmpty()
                     ? std::find_if(devices.begin(), devices.end(),
                                    [&](const InputDevice& d) { return defaultID && d.id == *defaultID; })
                     : std::find_if(devices.begin(), devices.end(),
                                    [&](const InputDevice& d) { return d.uid == selectedUID; });
    if (found == devices.end())
        return std::nullopt;
    return *found;
}

void AudioInput::setSelectedUID(const QString& uid)
{
    m_selectedUID = uid;
    m_defaults.setString(selectedUIDKey, uid);
    Q_EMIT selectedUIDChanged();
}

void AudioInput::refreshDevices()
{
    m_devices = listDevices(m_hardware);
    const auto reported = m_hardware.defaultInputDevice();
    m_defaultID = reported && *reported != 0 ? reported : std::nullopt;
    Q_EMIT devicesChanged();
    Q_EMIT defaultIDChanged();
}

std::optional<InputDevice> AudioInput::resolvedInput() const
{
    return resolve(m_selectedUID, m_devices, m_defaultID);
}

QString AudioInput::defaultDeviceName() const
{
    for (const auto& device : m_devices) {
        if (m_defaultID && device.id == *m_defaultID)
            return device.name;
    }
    return QStringLiteral("Unavailable");
}

QString AudioInput::menuLabel() const
{
    if (m_selectedUID.isEmpty())
        return QStringLiteral("System Default · ") + defaultDeviceName();
    const auto device = resolvedInput();
    return device ? device->name : QStringLiteral("Microphone disconnected");
}

Result<QString, AudioInput::InputError> AudioInput::apply(AudioInputNode& node)
{
    refreshDevices();
    const auto device = resolvedInput();
    if (!device || !node.hasAudioUnit())
        return failure(InputError::unavailable);
    if (auto set = setDevice(node, device->id); !set)
        return failure(set.error());
    if (!node.inputFormat().isUsable())
        return failure(InputError::unavailable);
    return device->name;
}

Result<void, AudioInput::InputError> AudioInput::setDevice(AudioInputNode& node, std::uint32_t deviceID)
{
    if (!node.setCurrentDevice(deviceID) || node.currentDevice() != deviceID)
        return failure(InputError::selectionFailed);
    return {};
}

AudioFormat usableInputFormat(const AudioInputNode& node)
{
    const AudioFormat input = node.inputFormat();
    return input.isUsable() ? input : node.outputFormat();
}

} // namespace cantomelle
