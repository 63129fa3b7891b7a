/*
 * Keeps running maxima and capped counts of capture timings under one mutex, and renders them as
 * whole milliseconds on request. Each record method checks its times before taking the lock and
 * drops the whole sample if they fail, so a bad clock reading changes neither counts nor maxima.
 * Times come in as seconds and are held as milliseconds; rounding waits for `snapshot`, except for
 * the shortcut delay, which is rounded when recorded.
 */
#include "dictation/CapturePerformance.h"

#include <algorithm>
#include <cmath>

namespace cantomelle {

namespace {

constexpr double kDay = 86400;
constexpr std::int64_t kCountCap = 1000000;

bool ordered(double from, double to)
{
    // Rejects NaN and infinity, reversed times and spans over a day; equal times pass as a zero
    // span.
    return std::isfinite(from) && std::isfinite(to) && from <= to && to - from <= kDay;
}

void count(std::int64_t& counter)
{
    // Stops at the cap instead of growing on: 999,999 becomes 1,000,000 and stays there.
    counter = std::min(counter + 1, kCountCap);
}

void keepLarger(double& maximum, double milliseconds)
{
    maximum = std::max(maximum, milliseconds);
}

void keepGap(std::optional<double>& last, double time, double& maximum)
{
    if (last && ordered(*last, time))
        keepLarger(maximum, (time - *last) * 1000);
    // The last time moves on even when the gap was rejected, so after a jump in the clock the next
    // gap is measured from the new time.
    last = time;
}

void keepDuration(std::optional<double> seconds, double& maximum)
{
    if (seconds && std::isfinite(*seconds) && *seconds >= 0 && *seconds <= kDay && *seconds * 1000 > 0)
        keepLarger(maximum, *seconds * 1000);
}

std::int64_t rounded(double milliseconds)
{
    return std::int64_t(std::llround(milliseconds));
}

} // namespace

void CapturePerformance::recordAudio(std::optional<double> bufferSeconds, double start, double afterFeed, double end)
{
    if (!ordered(start, afterFeed) || !ordered(start, end) || afterFeed > end)
        return;
    std::lock_guard lock(m_lock);
    keepGap(m_lastAudio, start, m_maxAudioGap);
    count(m_audioCount);
    keepLarger(m_maxTap, (end - start) * 1000);
    keepLarger(m_maxFeed, (afterFeed - start) * 1000);
    keepDuration(bufferSeconds, m_maxAudioBuffer);
}

void CapturePerformance::recordDisplay(std::optional<double> intervalSeconds, double time)
{
    if (!std::isfinite(time))
        return;
    std::lock_guard lock(m_lock);
    keepGap(m_lastDisplay, time, m_maxDisplayGap);
    count(m_displayCount);
    keepDuration(intervalSeconds, m_maxWaveformInterval);
}

void CapturePerformance::recordHandoff(double from, double to)
{
    if (!ordered(from, to))
        return;
    std::lock_guard lock(m_lock);
    count(m_handoffCount);
    keepLarger(m_maxHandoff, (to - from) * 1000);
}

void CapturePerformance::recordShortcutDelay(double from, double to)
{
    if (!ordered(from, to))
        return;
    std::lock_guard lock(m_lock);
    m_shortcutDelay = rounded((to - from) * 1000);
}

std::map<QString, std::int64_t> CapturePerformance::snapshot() const
{
    std::lock_guard lock(m_lock);
    std::map<QString, std::int64_t> figures{
        {QStringLiteral("audioCallbacks"), m_audioCount},
        {QStringLiteral("waveformUpdates"), m_displayCount},
        {QStringLiteral("recognitionCallbacks"), m_handoffCount},
    };
    auto put = [&](const char* key, bool present, double value) {
        if (present)
            figures[QString::fromLatin1(key)] = rounded(value);
    };
    if (m_shortcutDelay)
        figures[QStringLiteral("stopShortcutHandoffMs")] = *m_shortcutDelay;
    put("maxAudioTapMs", m_audioCount > 0, m_maxTap);
    put("maxSpeechFeedMs", m_audioCount > 0, m_maxFeed);
    put("maxAudioBufferMs", m_maxAudioBuffer > 0, m_maxAudioBuffer);
    put("maxWaveformIntervalMs", m_maxWaveformInterval > 0, m_maxWaveformInterval);
    // A gap needs two callbacks, so a single one leaves the key out. The buffer and interval
    // maxima above are tested by value instead, because their seconds are optional and may not
    // have come with a callback.
    put("maxAudioArrivalGapMs", m_audioCount > 1, m_maxAudioGap);
    put("maxWaveformUpdateGapMs", m_displayCount > 1, m_maxDisplayGap);
    put("maxRecognitionHandoffMs", m_handoffCount > 0, m_maxHandoff);
    return figures;
}

} // namespace cantomelle
