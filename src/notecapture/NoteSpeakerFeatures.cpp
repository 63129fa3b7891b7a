/*
 * Turns 16 kHz samples into one log energy and 20 cepstral coefficients per 10 ms frame, and later
 * groups time ranges by voice. appendSamples cuts audio into overlapping frames for addFrame,
 * which extends the stored arrays and a running noise estimate; runs tie frame numbers to times
 * where the audio jumps. assignSpeakers reads that store through frameIndex, averages each range's
 * voiced frames and passes the averages to labelItems, which clusters them with agglomerate and
 * numbers the ranges. Audio has to be appended before ranges are asked about.
 */
#include "notecapture/NoteSpeakerFeatures.h"

#include "notecapture/RealFft512.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

namespace cantomelle {

namespace {

constexpr float kFloor = 1e-10f;
constexpr float kPreEmphasis = 0.97f;
constexpr float kNoiseUpdateEnergy = 1e-7f;
constexpr float kVoicedBelowPeak = 5.0f;
constexpr std::int64_t kMinimumRangeFrames = 6;
// Voiced time counted in frames of 0.01 s: 0.6 s for a range, 6.0 s for all of them.
constexpr std::int64_t kVoicedFramesOfARange = 60;
constexpr std::int64_t kVoicedFramesOfAll = 600;
constexpr double kSecondsPerFrame = 0.01;
constexpr double kSmallestShare = 0.06;
constexpr std::size_t kFewestSpeakers = 2;
constexpr std::size_t kMostSpeakers = 8;
constexpr float kAmbiguityFactor = 1.25f;

double melOf(double hertz)
{
    return 2595.0 * std::log10(1.0 + hertz / 700.0);
}

double hertzOf(double mel)
{
    return 700.0 * (std::pow(10.0, mel / 2595.0) - 1.0);
}

float rmsDistance(const std::vector<float>& a, const std::vector<float>& b)
{
    float sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / float(a.size()));
}

std::vector<float> average(const std::vector<const std::vector<float>*>& vectors)
{
    std::vector<float> sum(vectors.front()->size(), 0.0f);
    for (const auto* vector : vectors)
        for (std::size_t i = 0; i < sum.size(); ++i)
            sum[i] += (*vector)[i];
    for (float& value : sum)
        value /= float(vectors.size());
    return sum;
}

} // namespace

// The divisor is frameLength, not frameLength - 1, so the peak of 1.0 falls on n = 200.
const std::array<float, NoteSpeakerFeatures::frameLength>& NoteSpeakerFeatures::window()
{
    static const auto table = [] {
        std::array<float, frameLength> w{};
        for (int n = 0; n < frameLength; ++n)
            w[std::size_t(n)] = float(0.54 - 0.46 * std::cos(2 * std::numbers::pi * n / frameLength));
        return w;
    }();
    return table;
}

const std::array<std::array<float, NoteSpeakerFeatures::powerBins>, NoteSpeakerFeatures::filterCount>&
NoteSpeakerFeatures::melFilters()
{
    static const auto table = [] {
        // Triangle edges as fractional bin numbers, evenly spaced in mel: 80 Hz becomes 80 / 8000
        // * 256 = 2.56. Filter l spans edges l to l + 2, so 40 filters need 42 edges.
        std::array<double, filterCount + 2> bins{};
        const double low = melOf(80);
        const double span = melOf(7600) - low;
        for (int i = 0; i < filterCount + 2; ++i)
            bins[std::size_t(i)] = hertzOf(low + i * span / (filterCount + 1)) / 8000.0 * powerBins;
        std::array<std::array<float, powerBins>, filterCount> filters{};
        for (int l = 0; l < filterCount; ++l) {
            const double left = bins[std::size_t(l)];
            const double centre = bins[std::size_t(l + 1)];
            const double right = bins[std::size_t(l + 2)];
            for (int j = 0; j < powerBins; ++j) {
                double weight = 0;
                // Bin 0 lies below the lowest edge, so it has no weight in any filter, whatever
                // the transform leaves there.
                if (j <= left || j >= right)
                    weight = 0;
                else if (j <= centre)
                    weight = (j - left) / (centre - left);
                else
                    weight = (right - j) / (right - centre);
                filters[std::size_t(l)][std::size_t(j)] = float(weight);
            }
        }
        return filters;
    }();
    return table;
}

// There is no row for k = 0. Each of these rows sums to zero, so a gain that shifts all log bands
// equally leaves the coefficients unchanged.
const std::array<float, NoteSpeakerFeatures::filterCount>& NoteSpeakerFeatures::dctRow(int k)
{
    static const auto rows = [] {
        std::array<std::array<float, filterCount>, coefficientCount> table{};
        for (int k = 1; k <= coefficientCount; ++k)
            for (int j = 0; j < filterCount; ++j)
                table[std::size_t(k - 1)][std::size_t(j)] = float(std::cos(std::numbers::pi * k * (j + 0.5) / filterCount));
        return table;
    }();
    return rows[std::size_t(k - 1)];
}

NoteSpeakerFeatures::NoteSpeakerFeatures(std::int64_t maxFrames)
    : m_fft(std::make_unique<RealFft512>()), m_maxFrames(maxFrames)
{
}

NoteSpeakerFeatures::~NoteSpeakerFeatures() = default;

// Keeps less than a frame between calls and places samples by time: a small gap is filled with
// silence, a jump of more than runGap either way drops the unfinished frame and starts a new run,
// and a small overlap is appended as it comes.
void NoteSpeakerFeatures::appendSamples(const float* samples, std::size_t count, double time)
{
    if (count == 0 || !std::isfinite(time) || m_truncated)
        return;
    const double t = std::max(time, 0.0);
    if (!m_started) {
        m_started = true;
        m_pendingStart = t;
        m_runs = {Run{0, t}};
    } else {
        // Where the next sample should fall: with 240 samples pending from 1.0 s that is 1.015 s,
        // so a buffer at 1.115 s gets 1600 zeros put in front.
        const double expected = m_pendingStart + double(m_pending.size()) / sampleRate;
        const double gap = t - expected;
        if (std::abs(gap) > runGap) {
            m_pending.clear();
            m_pendingStart = t;
            m_runs.push_back(Run{frameCount(), t});
        } else if (gap > 0) {
            m_pending.insert(m_pending.end(), std::size_t(std::lround(gap * sampleRate)), 0.0f);
        }
    }
    m_pending.insert(m_pending.end(), samples, samples + count);
    std::size_t offset = 0;
    // Frames overlap by 240 samples. 800 pending samples give frames at 0, 160 and 320; then 320
    // samples stay and m_pendingStart moves on by 480 / 16000 = 0.03 s.
    while (m_pending.size() - offset >= std::size_t(frameLength)) {
        if (frameCount() >= m_maxFrames) {
            m_truncated = true;
            m_pending.clear();
            return;
        }
        addFrame(m_pending.data() + offset);
        offset += hop;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(offset));
    m_pendingStart += double(offset) / sampleRate;
}

// Appends one energy and coefficientCount cepstral values per call. The two arrays must grow
// together, because frame f's coefficients are found at f * coefficientCount.
void NoteSpeakerFeatures::addFrame(const float* samples)
{
    std::array<float, RealFft512::size> x{};
    std::copy_n(samples, frameLength, x.begin());
    const float mean = std::accumulate(x.begin(), x.begin() + frameLength, 0.0f) / float(frameLength);
    for (int n = 0; n < frameLength; ++n)
        x[std::size_t(n)] -= mean;
    // Runs from the end so that x[n - 1] still holds its unfiltered value; a forward loop would
    // feed each result into the next.
    for (int n = frameLength - 1; n >= 1; --n)
        x[std::size_t(n)] -= kPreEmphasis * x[std::size_t(n - 1)];
    const auto& w = window();
    float energy = 0;
    for (int n = 0; n < frameLength; ++n) {
        x[std::size_t(n)] *= w[std::size_t(n)];
        energy += x[std::size_t(n)] * x[std::size_t(n)];
    }
    m_energies.push_back(std::log(std::max(energy, kFloor)));

    std::array<RealFft512::Complex, powerBins> packed{};
    m_fft->forward(x.data(), packed);
    std::array<float, powerBins> power{};
    for (int j = 0; j < powerBins; ++j)
        power[std::size_t(j)] = packed[std::size_t(j)].re * packed[std::size_t(j)].re
            + packed[std::size_t(j)].im * packed[std::size_t(j)].im;

    std::array<float, filterCount> bands{};
    const auto& mel = melFilters();
    for (int l = 0; l < filterCount; ++l) {
        float sum = 0;
        for (int j = 0; j < powerBins; ++j)
            sum += mel[std::size_t(l)][std::size_t(j)] * power[std::size_t(j)];
        bands[std::size_t(l)] = std::max(sum, kFloor);
    }
    if (m_noise.empty()) {
        for (float band : bands)
            m_noise.push_back(0.01f * band);
    } else if (energy > kNoiseUpdateEnergy) {
        // The noise follows each band by at most 2 % down or 1 % up per frame: from 1.0, a band of
        // 5.0 moves it to 1.01 and one of 0.5 to 0.98. Near-silent frames skip this, or they would
        // pull it down.
        for (int l = 0; l < filterCount; ++l) {
            float& noise = m_noise[std::size_t(l)];
            noise = std::min(std::max(bands[std::size_t(l)], 0.98f * noise), 1.01f * noise);
        }
    }
    for (int l = 0; l < filterCount; ++l) {
        float& band = bands[std::size_t(l)];
        // Takes off twice the noise but leaves at least 2 % of the band: 1.0 with noise 0.3 gives
        // 0.4, with noise 0.6 it gives 0.02 instead of -0.2.
        band = std::max(std::max(band - 2 * m_noise[std::size_t(l)], 0.02f * band), kFloor);
        band = std::log(band);
    }
    for (int k = 1; k <= coefficientCount; ++k) {
        const auto& row = dctRow(k);
        float sum = 0;
        for (int j = 0; j < filterCount; ++j)
            sum += row[std::size_t(j)] * bands[std::size_t(j)];
        m_cepstra.push_back(sum);
    }
}

// Looks in the last run that starts at or before the time and stays inside it. A time in a gap
// gives the next run's first frame, one before the first run gives 0, and one past the end gives
// frameCount(), one beyond the last frame.
std::int64_t NoteSpeakerFeatures::frameIndex(double time) const
{
    if (m_runs.empty())
        return 0;
    auto run = std::upper_bound(m_runs.begin(), m_runs.end(), time,
                                [](double t, const Run& r) { return t < r.time; });
    if (run != m_runs.begin())
        --run;
    const std::int64_t upper = std::next(run) != m_runs.end() ? std::next(run)->frame : frameCount();
    const auto offset = std::int64_t(std::floor((time - run->time) * sampleRate / hop));
    return std::clamp(run->frame + offset, run->frame, std::max(run->frame, upper));
}

std::optional<NoteSpeakerFeatures::Assignment> NoteSpeakerFeatures::assignSpeakers(const Ranges& ranges) const
{
    if (ranges.empty() || frameCount() == 0 || m_truncated)
        return std::nullopt;
    std::vector<SpeakerItem> items;
    std::int64_t voicedFrames = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const std::int64_t s = frameIndex(ranges[i].first);
        // The end frame is included, hence + 1, and a reversed range is treated as ending where it
        // starts. The length check that follows also keeps max_element from an empty span.
        const std::int64_t e = std::min(std::max(frameIndex(ranges[i].second), s) + 1, frameCount());
        if (e - s < kMinimumRangeFrames)
            continue;
        // Relative to the range's own peak, so soft and loud speakers are judged alike. In natural
        // log units, 5 below means about 0.7 % of the peak energy.
        const float threshold
            = *std::max_element(m_energies.begin() + s, m_energies.begin() + e) - kVoicedBelowPeak;
        std::vector<const float*> voiced;
        for (std::int64_t f = s; f < e; ++f)
            if (m_energies[std::size_t(f)] > threshold)
                voiced.push_back(m_cepstra.data() + f * coefficientCount);
        // Counted before the per-range test, so short ranges help the total without adding an
        // item: fifteen with 40 voiced frames reach 600 and still leave items empty.
        voicedFrames += std::int64_t(voiced.size());
        if (std::int64_t(voiced.size()) < kVoicedFramesOfARange)
            continue;
        std::vector<float> mean(coefficientCount, 0.0f);
        for (const float* frame : voiced)
            for (int c = 0; c < coefficientCount; ++c)
                mean[std::size_t(c)] += frame[c];
        for (float& value : mean)
            value /= float(voiced.size());
        items.push_back(SpeakerItem{i, std::move(mean), double(voiced.size()) * kSecondsPerFrame});
    }
    if (voicedFrames < kVoicedFramesOfAll || items.empty())
        return std::nullopt;
    return labelItems(items, ranges.size());
}

std::optional<NoteSpeakerFeatures::Assignment> NoteSpeakerFeatures::labelItems(const std::vector<SpeakerItem>& items,
                                                                               std::size_t rangeCount)
{
    if (items.empty())
        return std::nullopt;
    const std::size_t n = items.size();
    std::vector<std::size_t> chosen;
    if (n <= mostClustered) {
        chosen.resize(n);
        std::iota(chosen.begin(), chosen.end(), 0);
    } else {
        // Evenly spread picks: 900 items give 0, 1, 3, 4, 6 and so on. This bounds agglomerate's n
        // * n distance table.
        for (std::size_t k = 0; k < mostClustered; ++k)
            chosen.push_back(k * n / mostClustered);
    }
    std::vector<std::vector<float>> vectors;
    double clusteredSeconds = 0;
    for (std::size_t index : chosen) {
        vectors.push_back(items[index].vector);
        clusteredSeconds += items[index].voicedSeconds;
    }

    struct Cluster {
        std::vector<std::size_t> members; // indexes into `items`
        double seconds = 0;
    };
    std::vector<Cluster> clusters;
    for (const auto& members : agglomerate(vectors)) {
        Cluster cluster;
        for (std::size_t m : members) {
            cluster.members.push_back(chosen[m]);
            cluster.seconds += items[chosen[m]].voicedSeconds;
        }
        clusters.push_back(std::move(cluster));
    }
    std::stable_sort(clusters.begin(), clusters.end(),
                     [](const Cluster& a, const Cluster& b) { return a.seconds > b.seconds; });
    // Clusters with less than 6 % of the clustered voice are dropped: with 100 s clustered, those
    // under 6 s.
    const double smallest = kSmallestShare * (clusteredSeconds > kSecondsPerFrame ? clusteredSeconds : kSecondsPerFrame);
    std::erase_if(clusters, [&](const Cluster& c) { return c.members.empty() || c.seconds < smallest; });
    // The lower bound also guarantees the second distance that the ambiguity test reads below.
    if (clusters.size() < kFewestSpeakers || clusters.size() > kMostSpeakers)
        return std::nullopt;

    std::vector<std::vector<float>> centroids;
    for (const auto& cluster : clusters) {
        std::vector<const std::vector<float>*> members;
        for (std::size_t m : cluster.members)
            members.push_back(&items[m].vector);
        centroids.push_back(average(members));
    }

    std::vector<std::optional<int>> labels(rangeCount);
    std::size_t ambiguous = 0;
    // All items take part here, including those left out of the sample and those whose cluster was
    // dropped.
    for (const auto& item : items) {
        std::vector<float> distances;
        for (const auto& centroid : centroids)
            distances.push_back(rmsDistance(item.vector, centroid));
        // The first of equal distances wins.
        const auto nearest = std::min_element(distances.begin(), distances.end()) - distances.begin();
        labels[item.range] = int(nearest);
        std::sort(distances.begin(), distances.end());
        // Ambiguous when the runner-up is less than 1.25 times as far: 4.0 against 4.8 counts, 4.0
        // against 5.2 does not.
        if (distances[0] * kAmbiguityFactor > distances[1])
            ++ambiguous;
    }
    // Ranges without an item take the label before them, leading ones the first label after them.
    // As items is not empty, no label stays unset. For example none, 1, none, 0 becomes 1, 1, 1, 0
    // and is renumbered to 0, 0, 0, 1.
    std::optional<int> previous;
    for (auto& label : labels) {
        if (label)
            previous = label;
        else
            label = previous;
    }
    std::optional<int> next;
    for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
        if (*label)
            next = *label;
        else
            *label = next;
    }

    Assignment assignment;
    std::vector<int> renumbered(centroids.size(), -1);
    int nextNumber = 0;
    for (const auto& label : labels) {
        int& number = renumbered[std::size_t(*label)];
        if (number < 0)
            number = nextNumber++;
        assignment.labels.push_back(number);
    }
    assignment.ambiguity = float(double(ambiguous) / double(items.size()));
    return assignment;
}

// Merges the closest pair again and again until no two clusters are nearer than mergeDistance. A
// merged cluster stays in the lower slot k and slot l is emptied, so the result is ordered by each
// cluster's smallest index.
std::vector<std::vector<std::size_t>> NoteSpeakerFeatures::agglomerate(const std::vector<std::vector<float>>& vectors)
{
    const std::size_t n = vectors.size();
    std::vector<std::vector<std::size_t>> members(n);
    for (std::size_t i = 0; i < n; ++i)
        members[i] = {i};
    if (n <= 1)
        return members;
    std::vector<double> distance(n * n, 0.0);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            distance[a * n + b] = distance[b * n + a] = rmsDistance(vectors[a], vectors[b]);
    std::vector<bool> active(n, true);

    // Each row's nearest later cluster (the first of equal ones), so that finding the nearest
    // pair row by row costs one pass over the rows instead of over all pairs.
    struct Nearest {
        double distance = std::numeric_limits<double>::infinity();
        std::size_t other = 0;
    };
    std::vector<Nearest> nearest(n);
    const auto findNearest = [&](std::size_t k) {
        Nearest best;
        // The strict comparison keeps the lowest index on ties. A row with no later active cluster
        // keeps an infinite distance, so it is not picked for merging.
        for (std::size_t l = k + 1; l < n; ++l)
            if (active[l] && distance[k * n + l] < best.distance)
                best = Nearest{distance[k * n + l], l};
        nearest[k] = best;
    };
    for (std::size_t k = 0; k < n; ++k)
        findNearest(k);

    for (std::size_t activeCount = n; activeCount > 1; --activeCount) {
        std::optional<std::size_t> row;
        for (std::size_t k = 0; k < n; ++k)
            if (active[k] && nearest[k].distance < mergeDistance && (!row || nearest[k].distance < nearest[*row].distance))
                row = k;
        if (!row)
            break;
        const std::size_t k = *row;
        const std::size_t l = nearest[k].other;
        const double sizeK = double(members[k].size());
        const double sizeL = double(members[l].size());
        for (std::size_t x = 0; x < n; ++x) {
            if (!active[x] || x == k || x == l)
                continue;
            // Weighted by size, this equals the mean over all member pairs: sizes 3 and 1 at
            // distances 4 and 8 give 5. The sizes are taken before the member lists are joined.
            const double merged = (sizeK * distance[k * n + x] + sizeL * distance[l * n + x]) / (sizeK + sizeL);
            distance[k * n + x] = distance[x * n + k] = merged;
        }
        members[k].insert(members[k].end(), members[l].begin(), members[l].end());
        members[l].clear();
        active[l] = false;
        findNearest(k);
        // Rows after l look at neither k nor l, so they stay valid. An earlier row is rescanned if
        // its nearest cluster was merged; otherwise comparing it with the new distance to k is
        // enough.
        for (std::size_t x = 0; x < l; ++x) {
            if (!active[x] || x == k)
                continue;
            if (nearest[x].other == l || (x < k && nearest[x].other == k))
                findNearest(x);
            else if (x < k && (distance[x * n + k] < nearest[x].distance
                               || (distance[x * n + k] == nearest[x].distance && k < nearest[x].other)))
                nearest[x] = Nearest{distance[x * n + k], k};
        }
    }
    std::erase_if(members, [](const auto& m) { return m.empty(); });
    return members;
}

} // namespace cantomelle
