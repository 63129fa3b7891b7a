#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace cantomelle {

class RealFft512;

// Cepstral features of 16 kHz mono audio, 100 frames a second, kept for the whole recording
// within a frame budget, and the speakers of time ranges told apart by clustering them. Not
// thread-safe: the speaker tap guards it.
class NoteSpeakerFeatures {
public:
    static constexpr double sampleRate = 16000;
    static constexpr int frameLength = 400;
    static constexpr int hop = 160;
    static constexpr int powerBins = 256;
    static constexpr int filterCount = 40;
    static constexpr int coefficientCount = 20;
    static constexpr double runGap = 2.0;
    static constexpr double mergeDistance = 7.0;
    static constexpr std::size_t mostClustered = 600;

    struct Run {
        std::int64_t frame = 0;
        double time = 0;
        bool operator==(const Run&) const = default;
    };

    struct Assignment {
        std::vector<int> labels;
        float ambiguity = 0;
    };

    // One range's voice: the average cepstrum of its voiced frames.
    struct SpeakerItem {
        std::size_t range = 0;
        std::vector<float> vector;
        double voicedSeconds = 0;
    };

    using Ranges = std::vector<std::pair<double, double>>;

    explicit NoteSpeakerFeatures(std::int64_t maxFrames);
    ~NoteSpeakerFeatures();
    NoteSpeakerFeatures(const NoteSpeakerFeatures&) = delete;
    NoteSpeakerFeatures& operator=(const NoteSpeakerFeatures&) = delete;

    // Samples at 16 kHz, the first at `time` seconds.
    void appendSamples(const float* samples, std::size_t count, double time);
    std::optional<Assignment> assignSpeakers(const Ranges& ranges) const;
    std::int64_t frameIndex(double time) const;

    // Clusters the items' voices (at most 600 of them, evenly chosen) and labels the ranges.
    static std::optional<Assignment> labelItems(const std::vector<SpeakerItem>& items, std::size_t rangeCount);
    // Average-linkage clustering of equal-length vectors: members of each cluster, by index.
    static std::vector<std::vector<std::size_t>> agglomerate(const std::vector<std::vector<float>>& vectors);

    // The fixed tables.
    static const std::array<float, frameLength>& window();
    static const std::array<std::array<float, powerBins>, filterCount>& melFilters();
    // k = 1 … 20
    static const std::array<float, filterCount>& dctRow(int k);

    std::int64_t frameCount() const { return std::int64_t(m_energies.size()); }
    const std::vector<float>& cepstra() const { return m_cepstra; }
    const std::vector<float>& energies() const { return m_energies; }
    const std::vector<Run>& runs() const { return m_runs; }
    std::size_t pendingCount() const { return m_pending.size(); }
    double pendingStart() const { return m_pendingStart; }
    bool isTruncated() const { return m_truncated; }

private:
    void addFrame(const float* samples);

    std::vector<float> m_pending;
    double m_pendingStart = 0;
    std::vector<float> m_cepstra;
    std::vector<float> m_energies;
    std::vector<Run> m_runs;
    bool m_truncated = false;
    bool m_started = false;
    std::vector<float> m_noise;
    std::unique_ptr<RealFft512> m_fft;
    std::int64_t m_maxFrames;
};

} // namespace cantomelle
