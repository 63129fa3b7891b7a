/*
 * Presents the sound server's inputs as numbered devices. Each query reads the loop's current
 * lists and turns source names into numbers through one shared map, so list, default and lookup
 * agree. Changes are heard on the loop thread and passed on as signals on the main thread.
 */
#include "platform/linux/PulseAudioHardware.h"

#include "platform/linux/PulseAudioEngine.h"
#include "runtime/MainThread.h"

#include <QPointer>

namespace cantomelle {

PulseAudioHardware::PulseAudioHardware(std::shared_ptr<PulseLoop> loop, QObject* parent)
    : AudioHardware(parent), m_loop(std::move(loop))
{
    // The raw loop pointer avoids the loop owning itself through its own queue; queued work runs
    // in the loop's destructor at the latest, so the pointer still holds.
    m_loop->post([loop = m_loop.get(), listener = m_listener, self = QPointer<PulseAudioHardware>(this)] {
        *listener = loop->addListener([self] {
            // The server tells one change for the list and the default alike.
            postToMain([self] {
                if (!self)
                    return;
                Q_EMIT self->devicesChanged();
                Q_EMIT self->defaultInputChanged();
            });
        });
    });
}

PulseAudioHardware::~PulseAudioHardware()
{
    // Posted after the constructor's work, so the listener's id is set by the time this reads it.
    m_loop->post([loop = m_loop.get(), listener = m_listener] { loop->removeListener(*listener); });
}

std::uint32_t PulseAudioHardware::idOf(const QString& sourceName) const
{
    // Nothing is erased, so numbers are not reused: the third new name gets 3, and an input
    // unplugged and plugged in again keeps its number.
    const auto [it, added] = m_ids.try_emplace(sourceName, std::uint32_t(m_ids.size() + 1));
    return it->second;
}

std::vector<AudioHardware::Device> PulseAudioHardware::devices() const
{
    std::vector<Device> listed;
    for (const PulseSource& source : m_loop->sources()) {
        Device device;
        device.id = idOf(source.name);
        device.hasInputStreams = true;
        if (!source.name.isEmpty())
            device.uid = source.name;
        if (!source.description.isEmpty())
            device.name = source.description;
        listed.push_back(std::move(device));
    }
    return listed;
}

std::optional<std::uint32_t> PulseAudioHardware::defaultInputDevice() const
{
    const std::optional<QString> name = m_loop->defaultSource();
    if (!name || name->isEmpty())
        return std::nullopt;
    return idOf(*name);
}

std::unique_ptr<AudioEngine> PulseAudioHardware::makeEngine()
{
    return std::make_unique<PulseAudioEngine>(*this);
}

std::optional<PulseSource> PulseAudioHardware::source(std::uint32_t id) const
{
    for (const PulseSource& source : m_loop->sources()) {
        if (idOf(source.name) == id)
            return source;
    }
    return std::nullopt;
}

} // namespace cantomelle
