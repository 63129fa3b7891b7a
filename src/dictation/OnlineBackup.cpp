#include "dictation/OnlineBackup.h"

#include "dictation/BackupAudio.h"
#include "dictation/MicrophoneCapture.h"
#include "dictation/SpeechBackupSetting.h"

namespace cantomelle {

OnlineBackup::OnlineBackup(const RecorderServices& services, RecorderClosures& closures, MicrophoneCapture& microphone)
    : m_services(services), m_closures(closures), m_microphone(microphone)
{
}

bool OnlineBackup::ready() const
{
    return SpeechBackupSetting::ready(m_services.defaults, m_closures);
}

bool OnlineBackup::backupAudioUsable() const
{
    if (!m_microphone.backupCapturedFromStart())
        return false;
    if (!ready())
        return false;
    // 16-bit samples at 16 kHz.
    return double(m_services.backupAudio->byteCount()) / 2 / 16000 >= 1.0;
}

bool OnlineBackup::start(QByteArray wav, const QUuid& id, double createdAt, const std::optional<Target>& target,
    std::optional<double> recordingSeconds)
{
    if (!m_start.startOnlineBackup)
        return false;
    m_delivery = m_start.startOnlineBackup(std::move(wav), id, createdAt, target, recordingSeconds);
    return true;
}

} // namespace cantomelle
