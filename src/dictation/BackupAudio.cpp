#include "dictation/BackupAudio.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace cantomelle {

namespace {

constexpr int kHeaderBytes = 44;
constexpr double kRate = 16000;
constexpr std::uint32_t kFlushFrames = 4096;

void putTag(char* at, const char* tag)
{
    std::memcpy(at, tag, 4);
}

QByteArray wavFile(const std::vector<char>& samples)
{
    QByteArray wav(kHeaderBytes, '\0');
    char* h = wav.data();
    const auto bytes = quint32(samples.size());
    putTag(h, "RIFF");
    qToLittleEndian<quint32>(bytes + 36, h + 4);
    putTag(h + 8, "WAVE");
    putTag(h + 12, "fmt ");
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);
    qToLittleEndian<quint16>(1, h + 22);
    qToLittleEndian<quint32>(16000, h + 24);
    qToLittleEndian<quint32>(32000, h + 28);
    qToLittleEndian<quint16>(2, h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    putTag(h + 36, "data");
    qToLittleEndian<quint32>(bytes, h + 40);
    wav.append(samples.data(), qsizetype(samples.size()));
    return wav;
}

} // namespace

BackupAudio::BackupAudio(double limitSeconds, AudioConverterFactory makeConverter)
    : m_makeConverter(std::move(makeConverter))
{
    const double frames = std::floor(limitSeconds * kRate);
    Q_ASSERT(std::isfinite(frames) && frames >= 0 && frames * 2 < double(std::numeric_limits<std::int64_t>::max()));
    m_maximumBytes = std::int64_t(frames) * 2;
    m_samples.reserve(std::size_t(m_maximumBytes));
}

void BackupAudio::reset()
{
    std::lock_guard lock(m_lock);
    m_samples.clear();
    m_truncated = false;
    m_conversionFailed = false;
    m_converter.reset();
    m_sourceFormat.reset();
}

void BackupAudio::append(const AudioBuffer& buffer)
{
    std::lock_guard lock(m_lock);
    if (buffer.frameLength() == 0)
        return;
    if (std::int64_t(m_samples.size()) >= m_maximumBytes) {
        m_truncated = true;
        return;
    }
    if (!m_sourceFormat || !(*m_sourceFormat == buffer.format())) {
        flushLocked();
        m_sourceFormat = buffer.format();
        m_converter = m_makeConverter(buffer.format(), m_target);
    }
    if (!m_converter) {
        m_conversionFailed = true;
        return;
    }
    const double capacity = std::trunc(double(buffer.frameLength()) * kRate / buffer.format().sampleRate) + 32;
    auto output = std::isfinite(capacity) && capacity <= double(std::numeric_limits<std::uint32_t>::max())
                      ? AudioBuffer::make(m_target, std::uint32_t(capacity))
                      : nullptr;
    if (!output) {
        m_conversionFailed = true;
        return;
    }
    if (m_converter->convert(buffer, *output) == AudioConverter::Status::error) {
        m_conversionFailed = true;
        return;
    }
    keepLocked(*output);
}

void BackupAudio::flushLocked()
{
    if (!m_converter)
        return;
    auto output = AudioBuffer::make(m_target, kFlushFrames);
    if (!output)
        return;
    if (m_converter->drain(*output) == AudioConverter::Status::error)
        m_conversionFailed = true;
    else
        keepLocked(*output);
    m_converter.reset();
    m_sourceFormat.reset();
}

void BackupAudio::keepLocked(const AudioBuffer& converted)
{
    const char* data = reinterpret_cast<const char*>(converted.data(0));
    if (converted.frameLength() == 0 || !data)
        return;
    const std::int64_t bytes = std::int64_t(converted.frameLength()) * 2;
    const std::int64_t room = m_maximumBytes - std::int64_t(m_samples.size());
    if (room < bytes)
        m_truncated = true;
    const std::int64_t kept = std::clamp<std::int64_t>(room, 0, bytes);
    m_samples.insert(m_samples.end(), data, data + kept);
}

std::optional<QByteArray> BackupAudio::wavData()
{
    std::vector<char> samples;
    {
        std::lock_guard lock(m_lock);
        flushLocked();
        if (m_truncated || m_conversionFailed || m_samples.empty())
            return std::nullopt;
        samples = m_samples;
    }
    return wavFile(samples);
}

bool BackupAudio::truncated() const
{
    std::lock_guard lock(m_lock);
    return m_truncated;
}

std::int64_t BackupAudio::byteCount() const
{
    std::lock_guard lock(m_lock);
    return std::int64_t(m_samples.size());
}

int BackupAudio::peak(const QByteArray& wav)
{
    int largest = 0;
    for (qsizetype at = kHeaderBytes; at + 1 < wav.size(); at += 2) {
        const int sample = qFromLittleEndian<qint16>(wav.constData() + at);
        largest = std::max(largest, std::abs(sample));
    }
    return largest;
}

int BackupAudio::peakPercent(const QByteArray& wav)
{
    if (wav.size() < kHeaderBytes + 2)
        return 0;
    return std::min(100, (peak(wav) * 100) >> 15);
}

} // namespace cantomelle
