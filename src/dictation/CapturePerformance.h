#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace cantomelle {

// How well audio capture kept up during one dictation: callback counts and the longest
// buffers, gaps and hand-offs, in milliseconds. Fed from the audio thread and the main thread.
class CapturePerformance {
public:
    // Times are system uptime seconds.
    void recordAudio(std::optional<double> bufferSeconds, double start, double afterFeed, double end);
    void recordDisplay(std::optional<double> intervalSeconds, double time);
    void recordHandoff(double from, double to);
    void recordShortcutDelay(double from, double to);

    std::map<QString, std::int64_t> snapshot() const;

private:
    mutable std::mutex m_lock;
    std::int64_t m_audioCount = 0;
    std::int64_t m_displayCount = 0;
    std::int64_t m_handoffCount = 0;
    std::optional<double> m_lastAudio;
    std::optional<double> m_lastDisplay;
    std::optional<std::int64_t> m_shortcutDelay;
    double m_maxAudioBuffer = 0;
    double m_maxWaveformInterval = 0;
    double m_maxAudioGap = 0;
    double m_maxTap = 0;
    double m_maxFeed = 0;
    double m_maxDisplayGap = 0;
    double m_maxHandoff = 0;
};

} // namespace cantomelle
