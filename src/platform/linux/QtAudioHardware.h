#pragma once

#include "platform/AudioHardware.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <map>

namespace cantomelle {

// The audio input devices Qt Multimedia reports (PulseAudio sources here). Each device gets a
// small identifier for the life of the program; its UID is Qt's device id.
class QtAudioHardware final : public AudioHardware {
    Q_OBJECT

public:
    explicit QtAudioHardware(QObject* parent = nullptr);

    std::vector<Device> devices() const override;
    std::optional<std::uint32_t> defaultInputDevice() const override;
    std::unique_ptr<AudioEngine> makeEngine() override;

    // The listed device with that identifier.
    std::optional<QAudioDevice> device(std::uint32_t id) const;
    std::uint32_t idOf(const QAudioDevice& device) const;

private:
    QMediaDevices m_mediaDevices;
    mutable std::map<QByteArray, std::uint32_t> m_ids;
};

} // namespace cantomelle
