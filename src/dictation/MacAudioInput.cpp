/*
 * Keeps a list of input devices and the system's default, and puts the chosen one on an audio
 * node. `refreshDevices` fills both fields, and `resolve` picks from them by the stored UID.
 * `apply` refreshes first, so it does not depend on a queued notice having arrived.
 */
#include "dictation/MacAudioInput.h"

#include "runtime/UserDefaults.h"

#include <QCollator>

#include <algorithm>

namespace cantomelle {

MacAudioInput::MacAudioInput(AudioHardware& hardware, UserDefaults& defaults, bool listens, QObject* parent)
    : QObject(parent), m_hardware(hardware), m_defaults(defaults)
{
    // No stored choice gives an empty UID, which means the system's default input.
    m_selectedUID = defaults.string(selectedUIDKey).valueOr(QString());
    refreshDevices();
    if (listens) {
        // Each notice re-lists on a later turn of the loop; notices are not coalesced.
        connect(&hardware, &AudioHardware::devicesChanged, this, &MacAudioInput::refreshDevices, Qt::QueuedConnection);
        connect(&hardware, &AudioHardware::defaultInputChanged, this, &MacAudioInput::refreshDevices,
                Qt::QueuedConnection);
    }
}

std::vector<MacInputDevice> MacAudioInput::listDevices(const AudioHardware& hardware)
{
    std::vector<MacInputDevice> listed;
    for (const auto& device : hardware.devices()) {
        if (!device.hasInputStreams || !device.uid || !device.name)
            continue;
        listed.push_back(MacInputDevice{device.id, *device.uid, *device.name});
    }
    // The C locale's collation has no numeric mode; fall back to English there.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    // Compares digits as numbers, so "Mic 2" comes before "Mic 10". Names that differ only in case
    // count as equal, and the stable sort keeps them in the hardware's order.
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(listed.begin(), listed.end(), [&](const MacInputDevice& a, const MacInputDevice& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return listed;
}

std::optional<MacInputDevice> MacAudioInput::resolve(const QString& selectedUID,
                                                     const std::vector<MacInputDevice>& devices,
                                                     std::optional<std::uint32_t> defaultID)
{
    // An empty UID follows the default ID. A chosen device that is not connected gives nothing; it
    // does not fall back to the default.
    auto found = selectedUID.isEmpty()
                     ? std::find_if(devices.begin(), devices.end(),
                                    [&](const MacInputDevice& d) { return defaultID && d.id == *defaultID; })
                     : std::find_if(devices.begin(), devices.end(),
                                    [&](const MacInputDevice& d) { return d.uid == selectedUID; });
    if (found == devices.end())
        return std::nullopt;
    return *found;
}

void MacAudioInput::setSelectedUID(const QString& uid)
{
    m_selectedUID = uid;
    m_defaults.setString(selectedUIDKey, uid);
    Q_EMIT selectedUIDChanged();
}

void MacAudioInput::refreshDevices()
{
    m_devices = listDevices(m_hardware);
    const auto reported = m_hardware.defaultInputDevice();
    // An ID of 0 counts as no default device.
    m_defaultID = reported && *reported != 0 ? reported : std::nullopt;
    // Both fields are set before either signal, so a slot sees a matching list and default. The
    // signals go out on every refresh, even when nothing changed.
    Q_EMIT devicesChanged();
    Q_EMIT defaultIDChanged();
}

std::optional<MacInputDevice> MacAudioInput::resolvedInput() const
{
    return resolve(m_selectedUID, m_devices, m_defaultID);
}

QString MacAudioInput::defaultDeviceName() const
{
    // Looks only among the listed inputs, so a default that was left out of the list also reads
    // "Unavailable".
    for (const auto& device : m_devices) {
        if (m_defaultID && device.id == *m_defaultID)
            return device.name;
    }
    return QStringLiteral("Unavailable");
}

Result<QString, MacAudioInput::InputError> MacAudioInput::apply(AudioInputNode& node)
{
    refreshDevices();
    const auto device = resolvedInput();
    if (!device || !node.hasAudioUnit())
        return failure(InputError::unavailable);
    // Comes before the format check, which has to see the format the node gives with the chosen
    // device.
    if (auto set = setDevice(node, device->id); !set)
        return failure(set.error());
    if (!node.inputFormat().isUsable())
        return failure(InputError::unavailable);
    return device->name;
}

Result<void, MacAudioInput::InputError> MacAudioInput::setDevice(AudioInputNode& node, std::uint32_t deviceID)
{
    // Reads the device back: a call that reports success but leaves another device current counts
    // as failed.
    if (!node.setCurrentDevice(deviceID) || node.currentDevice() != deviceID)
        return failure(InputError::selectionFailed);
    return {};
}

AudioFormat usableInputFormat(const AudioInputNode& node)
{
    const AudioFormat input = node.inputFormat();
    // An unusable input format is no error here, unlike in `apply`; the node's output format is
    // returned as it is.
    return input.isUsable() ? input : node.outputFormat();
}

} // namespace cantomelle
