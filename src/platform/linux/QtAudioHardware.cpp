/*
 * Lists Qt's audio inputs under small numbers and finds a device again from its number. Both
 * directions go through idOf(), which hands out the numbers, so listing, default and lookup agree
 * on them.
 */
#include "platform/linux/QtAudioHardware.h"

#include "platform/linux/QtAudioEngine.h"

namespace cantomelle {

QtAudioHardware::QtAudioHardware(QObject* parent) : AudioHardware(parent)
{
    // Qt tells one change for the list and the default alike.
    connect(&m_mediaDevices, &QMediaDevices::audioInputsChanged, this, [this] {
        Q_EMIT devicesChanged();
        Q_EMIT defaultInputChanged();
    });
}

std::uint32_t QtAudioHardware::idOf(const QAudioDevice& device) const
{
    // Numbers start at 1: the first device id seen gets 1, the second 2, and a known one keeps its
    // number because try_emplace leaves it alone. Entries are never removed, so a device that is
    // unplugged and returns with the same id gets the same number.
    auto [it, added] = m_ids.try_emplace(device.id(), std::uint32_t(m_ids.size() + 1));
    return it->second;
}

std::vector<AudioHardware::Device> QtAudioHardware::devices() const
{
    std::vector<Device> listed;
    for (const QAudioDevice& input : QMediaDevices::audioInputs()) {
        Device device;
        device.id = idOf(input);
        device.hasInputStreams = true;
        if (!input.id().isEmpty())
            device.uid = QString::fromUtf8(input.id());
        if (!input.description().isEmpty())
            device.name = input.description();
        listed.push_back(std::move(device));
    }
    return listed;
}

std::optional<std::uint32_t> QtAudioHardware::defaultInputDevice() const
{
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull())
        return std::nullopt;
    return idOf(input);
}

std::unique_ptr<AudioEngine> QtAudioHardware::makeEngine()
{
    return std::make_unique<QtAudioEngine>(*this);
}

std::optional<QAudioDevice> QtAudioHardware::device(std::uint32_t id) const
{
    for (const QAudioDevice& input : QMediaDevices::audioInputs()) {
        if (idOf(input) == id)
            return input;
    }
    return std::nullopt;
}

} // namespace cantomelle
