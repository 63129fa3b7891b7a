/*
 * Checks the feature extraction and speaker labelling of NoteSpeakerFeatures against slower
 * calculations and hand-worked counts. Seeded generators make the audio and the vectors, so each
 * run sees the same input. Reference recomputes frames one at a time and carries a noise estimate
 * between them, so its frames must be taken in order from the first. The later tests skip audio:
 * voices turns a list of voice numbers into labelled items, and plainAgglomerate gives the
 * clusters that the class must match, order included.
 */
#include "notecapture/NoteSpeakerFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace cantomelle {
namespace {

using Features = NoteSpeakerFeatures;

// At 16,000 samples a second this gives two sines, 180 Hz and 1,250 Hz, plus noise within 0.01 of
// zero. The same seed gives the same samples, so a shorter call returns a prefix of a longer one.
std::vector<float> voiceLike(std::size_t count, std::uint32_t seed = 7)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on; a signed seed
        // would overflow.
        seed = seed * 1664525u + 1013904223u;
        const double t = double(i) / 16000;
        samples[i] = float(0.3 * std::sin(2 * std::numbers::pi * 180 * t) + 0.1 * std::sin(2 * std::numbers::pi * 1250 * t)
                           + 0.02 * (double(seed >> 8) / double(1 << 24) - 0.5));
    }
    return samples;
}

// The frame analysis in double precision, with a plain discrete Fourier transform.
struct Reference {
    // Per-band noise estimate, empty until the first frame sets it. A new recording needs a new
    // Reference.
    std::vector<double> noise;

    // Reads 400 samples from the pointer and returns the natural log of the windowed energy with
    // 20 cepstral coefficients.
    std::pair<double, std::vector<double>> frame(const float* samples)
    {
        std::vector<double> x(samples, samples + 400);
        double mean = 0;
        for (double v : x)
            mean += v / 400;
        for (double& v : x)
            v -= mean;
        // Runs backwards so that x[n - 1] is still the unfiltered sample when x[n] needs it. Going
        // forwards would feed each result into the next.
        for (int n = 399; n >= 1; --n)
            x[std::size_t(n)] -= 0.97 * x[std::size_t(n - 1)];
        double energy = 0;
        for (int n = 0; n < 400; ++n) {
            // Dividing by 400 rather than 399 puts the peak of exactly 1 at sample 200, as the
            // window table test expects. Energy is summed after the window is applied.
            x[std::size_t(n)] *= 0.54 - 0.46 * std::cos(2 * std::numbers::pi * n / 400);
            energy += x[std::size_t(n)] * x[std::size_t(n)];
        }
        std::vector<std::complex<double>> spectrum(257);
        // The 512 in the exponent with only 400 samples amounts to padding the frame with zeros to
        // 512, so bins lie 16000 / 512 = 31.25 Hz apart.
        for (int k = 0; k <= 256; ++k)
            for (int n = 0; n < 400; ++n)
                spectrum[std::size_t(k)] += x[std::size_t(n)] * std::polar(1.0, -2 * std::numbers::pi * k * n / 512);
        std::vector<double> power(256);
        // The 257 bins are packed into 256 values: bin 0 carries both the zero-frequency and the
        // top bin. The factor 2 on amplitudes becomes the 4 on the powers below.
        power[0] = std::pow(2 * spectrum[0].real(), 2) + std::pow(2 * spectrum[256].real(), 2);
        for (int k = 1; k < 256; ++k)
            power[std::size_t(k)] = 4 * std::norm(spectrum[std::size_t(k)]);
        std::vector<double> bands(40);
        for (int l = 0; l < 40; ++l) {
            // The weights come from the class under test, so this comparison does not check them;
            // tablesHaveTheirEdgesAndShapes looks at their edges.
            for (int j = 0; j < 256; ++j)
                bands[std::size_t(l)] += double(Features::melFilters()[std::size_t(l)][std::size_t(j)]) * power[std::size_t(j)];
            bands[std::size_t(l)] = std::max(bands[std::size_t(l)], 1e-10);
        }
        if (noise.empty()) {
            for (double b : bands)
                noise.push_back(0.01 * b);
        } else if (energy > 1e-7) {
            // The estimate may fall by at most 2 % or rise by at most 1 % per frame. After a first
            // band of 100 it is 1; another 100 moves it only to 1.01. Frames with energy of 1e-7
            // or less leave it alone.
            for (int l = 0; l < 40; ++l)
                noise[std::size_t(l)] = std::min(std::max(bands[std::size_t(l)], 0.98 * noise[std::size_t(l)]), 1.01 * noise[std::size_t(l)]);
        }
        std::vector<double> cepstrum(20);
        for (int l = 0; l < 40; ++l) {
            const double b = bands[std::size_t(l)];
            // Twice the noise is subtracted, but at least 2 % of the band remains, so the
            // logarithm never sees zero or a negative value. On the first frame a band of 100
            // becomes 98.
            bands[std::size_t(l)] = std::log(std::max(std::max(b - 2 * noise[std::size_t(l)], 0.02 * b), 1e-10));
        }
        // Starts at 1 because the k = 0 term, the plain sum of the log bands, is left out; the
        // level is returned separately as energy.
        for (int k = 1; k <= 20; ++k)
            for (int j = 0; j < 40; ++j)
                cepstrum[std::size_t(k - 1)] += std::cos(std::numbers::pi * k * (j + 0.5) / 40) * bands[std::size_t(j)];
        return {std::log(std::max(energy, 1e-10)), cepstrum};
    }
};

TEST(NoteSpeakerFeaturesTest, framesAgreeWithADoublePrecisionReference)
{
    // Ten frames: the last starts at sample 1440 and ends exactly at 1840.
    const auto samples = voiceLike(400 + 160 * 9);
    Features features(100);
    features.appendSamples(samples.data(), samples.size(), 0);
    ASSERT_EQ(features.frameCount(), 10);
    Reference reference;
    for (int f = 0; f < 10; ++f) {
        const auto [energy, cepstrum] = reference.frame(samples.data() + f * 160);
        EXPECT_NEAR(features.energies()[std::size_t(f)], energy, 1e-4 * std::abs(energy) + 1e-4) << f;
        for (int c = 0; c < 20; ++c)
            EXPECT_NEAR(features.cepstra()[std::size_t(f * 20 + c)], cepstrum[std::size_t(c)], 2e-3) << f << " " << c;
    }
}

TEST(NoteSpeakerFeaturesTest, tablesHaveTheirEdgesAndShapes)
{
    EXPECT_FLOAT_EQ(Features::window()[0], 0.08f);
    EXPECT_FLOAT_EQ(Features::window()[200], 1.0f);
    // Filter 0 rises from 80 Hz (bin 2.56) and filter 39 falls to 7,600 Hz (bin 243.2).
    EXPECT_EQ(Features::melFilters()[0][2], 0.0f);
    EXPECT_GT(Features::melFilters()[0][3], 0.0f);
    EXPECT_GT(Features::melFilters()[39][243], 0.0f);
    EXPECT_EQ(Features::melFilters()[39][244], 0.0f);
    EXPECT_FLOAT_EQ(Features::dctRow(1)[0], float(std::cos(std::numbers::pi * 0.5 / 40)));
    EXPECT_FLOAT_EQ(Features::dctRow(20)[39], float(std::cos(std::numbers::pi * 20 * 39.5 / 40)));
}

struct PendingCase {
    std::size_t samples;
    std::int64_t frames;
    std::size_t pending;
    // Time in seconds of the first sample still waiting for a frame.
    double pendingStart;
};

class NoteSpeakerFeaturesPending : public ::testing::TestWithParam<PendingCase> {};

TEST_P(NoteSpeakerFeaturesPending, cutsWholeFramesAndKeepsTheRest)
{
    const auto& c = GetParam();
    Features features(100);
    const auto samples = voiceLike(c.samples);
    features.appendSamples(samples.data(), samples.size(), 3.0);
    EXPECT_EQ(features.frameCount(), c.frames);
    EXPECT_EQ(features.pendingCount(), c.pending);
    EXPECT_NEAR(features.pendingStart(), c.pendingStart, 1e-12);
}

// A frame needs 400 samples but consumes only 160. With 400 samples one frame leaves 240, starting
// at 3.0 + 160 / 16000 = 3.01; with 560 a second frame fits and again leaves 240.
INSTANTIATE_TEST_SUITE_P(Counts, NoteSpeakerFeaturesPending,
                         ::testing::Values(PendingCase{399, 0, 399, 3.0}, PendingCase{400, 1, 240, 3.01},
                                           PendingCase{560, 2, 240, 3.02}));

struct GapCase {
    const char* name;
    double offset; // after the expected time of the second call
    // With one run this counts the samples consumed by frames as well; with two it is only what
    // the second run holds.
    std::size_t pendingAfter;
    std::size_t runs;
};

class NoteSpeakerFeaturesGaps : public ::testing::TestWithParam<GapCase> {};

TEST_P(NoteSpeakerFeaturesGaps, aGapIsFilledWithSilenceOrStartsARun)
{
    const auto& c = GetParam();
    Features features(1'000'000);
    const auto first = voiceLike(300);
    const auto second = voiceLike(50);
    features.appendSamples(first.data(), first.size(), 1.0);
    features.appendSamples(second.data(), second.size(), 1.0 + 300.0 / 16000 + c.offset);
    const std::int64_t frames = features.frameCount();
    EXPECT_EQ(features.runs().size(), c.runs);
    // Frames eat samples 160 at a time: what is left plus what frames took.
    EXPECT_EQ(features.pendingCount() + std::size_t(c.runs == 1 ? frames * 160 : 0), c.pendingAfter);
}

// A 1.5 s gap adds 24,000 zeros, making 24,350 samples: 150 frames take 24,000 and 350 stay
// pending. At 2.5 s a new run starts and the first 300 samples no longer count. An early call is
// appended as if it were on time.
INSTANTIATE_TEST_SUITE_P(Gaps, NoteSpeakerFeaturesGaps,
                         ::testing::Values(GapCase{"late1500ms", 1.5, 300 + 24000 + 50, 1},
                                           GapCase{"late2500ms", 2.5, 50, 2},
                                           GapCase{"early500ms", -0.5, 350, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoteSpeakerFeaturesTest, theFrameBudgetEndsTheFeaturesForGood)
{
    Features features(2);
    // Enough for four frames, so the budget of two is what stops it.
    const auto samples = voiceLike(400 + 160 * 3);
    features.appendSamples(samples.data(), samples.size(), 0);
    EXPECT_EQ(features.frameCount(), 2);
    EXPECT_TRUE(features.isTruncated());
    EXPECT_EQ(features.pendingCount(), 0u);
    EXPECT_FALSE(features.assignSpeakers({{0, 0.02}}));
}

TEST(NoteSpeakerFeaturesTest, timesMapToFramesWithinTheirRun)
{
    Features features(1'000'000);
    const auto samples = voiceLike(16000);
    features.appendSamples(samples.data(), samples.size(), 10.0);
    const std::int64_t firstRun = features.frameCount();
    features.appendSamples(samples.data(), samples.size(), 20.0);
    ASSERT_EQ(features.runs().size(), 2u);
    EXPECT_EQ(features.frameIndex(0), 0);
    // 0.255 s is 25.5 steps of 10 ms, and the index rounds down. Times before the first run give
    // 0, a time between runs gives the next run's first frame, and a time past the end gives the
    // frame count.
    EXPECT_EQ(features.frameIndex(10.255), 25);
    EXPECT_EQ(features.frameIndex(15.0), firstRun);
    EXPECT_EQ(features.frameIndex(20.5), firstRun + 50);
    EXPECT_EQ(features.frameIndex(99.0), features.frameCount());
}

// Synthetic voices: one-hot centres 100 apart, each item jittered by under 0.5.
std::vector<Features::SpeakerItem> voices(const std::vector<int>& voiceOfItem)
{
    std::vector<Features::SpeakerItem> items;
    std::uint32_t seed = 11;
    for (std::size_t i = 0; i < voiceOfItem.size(); ++i) {
        std::vector<float> v(20, 0.0f);
        // Voices 20 and up reuse the coordinates at a greater height, so voice 20 is 200 where
        // voice 0 is 100. By the root-mean-square distance of plainAgglomerate, two voices below
        // 20 lie about 31.6 apart and items of one voice under 1, either side of its limit of 7.
        v[std::size_t(voiceOfItem[i] % 20)] = 100.0f * float(1 + voiceOfItem[i] / 20);
        for (float& x : v) {
            seed = seed * 1664525u + 1013904223u;
            x += float(seed >> 8) / float(1 << 24) - 0.5f;
        }
        items.push_back(Features::SpeakerItem{i, std::move(v), 1.0});
    }
    return items;
}

// Item i's voice: the voices take turns, voice v holding `shares[v]` of the items.
std::vector<int> turns(const std::vector<int>& shares)
{
    // Shares {2, 1} give 0, 1, 0. With no zero shares the voices first appear in numerical order,
    // so labels numbered by first appearance equal the voice numbers.
    std::vector<int> order;
    std::vector<int> left = shares;
    for (bool any = true; any;) {
        any = false;
        for (std::size_t v = 0; v < left.size(); ++v)
            if (left[v] > 0) {
                order.push_back(int(v));
                --left[v];
                any = true;
            }
    }
    return order;
}

TEST(NoteSpeakerFeaturesTest, nineVoicesOfAThousandSegmentsAreTooManyUnlessOneFallsUnderItsShare)
{
    // Each voice holds at least 11.1 % here, so none is dropped and labelItems returns no
    // assignment.
    const auto nine = turns({112, 111, 111, 111, 111, 111, 111, 111, 111});
    EXPECT_FALSE(Features::labelItems(voices(nine), nine.size()));

    // Voice 8 holds 4 % of the segments: dropped, its segments go to the nearest kept voice.
    const auto withSmall = turns({120, 120, 120, 120, 120, 120, 120, 120, 40});
    const auto assignment = Features::labelItems(voices(withSmall), withSmall.size());
    ASSERT_TRUE(assignment);
    EXPECT_EQ(*std::max_element(assignment->labels.begin(), assignment->labels.end()), 7);
    // Voice 8 lies as far from every kept voice: its 40 segments are the ambiguous ones.
    EXPECT_FLOAT_EQ(assignment->ambiguity, 0.04f);
    for (std::size_t i = 0; i < withSmall.size(); ++i) {
        // Items of voice 8 are skipped because only their jitter decides which kept voice is
        // nearest.
        if (withSmall[i] < 8) {
            EXPECT_EQ(assignment->labels[i], withSmall[i]) << i;
        }
    }
}

TEST(NoteSpeakerFeaturesTest, labelsAreNumberedByFirstAppearanceAndFillRangesWithoutAVoice)
{
    // Ranges 0 and 2 have no voice of their own; voice 1 (the smaller) speaks first.
    auto items = voices({1, 0, 0, 0, 1});
    // The items land on ranges 1, 3, 4, 5 and 6. Range 0 then takes the label of range 1 after it,
    // and range 2 takes that of range 1 before it, not of range 3.
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].range = i + 1 + (i >= 1 ? 1 : 0);
    const auto assignment = Features::labelItems(items, 7);
    ASSERT_TRUE(assignment);
    EXPECT_EQ(assignment->labels, (std::vector<int>{0, 0, 0, 1, 1, 1, 0}));
}

// Average linkage the plain way: every pair scanned on every merge.
std::vector<std::vector<std::size_t>> plainAgglomerate(const std::vector<std::vector<float>>& v)
{
    const std::size_t n = v.size();
    std::vector<std::vector<std::size_t>> members(n);
    std::vector<std::vector<double>> d(n, std::vector<double>(n));
    for (std::size_t a = 0; a < n; ++a) {
        members[a] = {a};
        for (std::size_t b = 0; b < n; ++b) {
            double sum = 0;
            for (std::size_t c = 0; c < v[a].size(); ++c)
                sum += (v[a][c] - v[b][c]) * (v[a][c] - v[b][c]);
            d[a][b] = float(std::sqrt(float(sum) / float(v[a].size())));
        }
    }
    for (;;) {
        // Doubles as the merge limit: a pair at exactly 7 stays apart. The strict comparison also
        // leaves ties with the pair found first, which has the lowest indices.
        double best = 7.0;
        std::optional<std::pair<std::size_t, std::size_t>> pair;
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t l = k + 1; l < n; ++l)
                if (!members[k].empty() && !members[l].empty() && d[k][l] < best) {
                    best = d[k][l];
                    pair.emplace(k, l);
                }
        if (!pair)
            break;
        const auto [k, l] = *pair;
        const double sk = double(members[k].size()), sl = double(members[l].size());
        // Weighting by size keeps the entry equal to the mean over all member pairs: sizes 2 and 1
        // at distances 3 and 6 give 4. Both halves of the matrix are written because later updates
        // read whole rows. The diagonal and the emptied cluster also change, but the scan skips
        // them.
        for (std::size_t x = 0; x < n; ++x)
            d[k][x] = d[x][k] = (sk * d[k][x] + sl * d[l][x]) / (sk + sl);
        // The member order matters, since the test compares the nested lists exactly. Cluster k
        // keeps its own index first, so the result is ordered by smallest member.
        members[k].insert(members[k].end(), members[l].begin(), members[l].end());
        members[l].clear();
    }
    std::erase_if(members, [](const auto& m) { return m.empty(); });
    return members;
}

TEST(NoteSpeakerFeaturesTest, clusteringMergesAsThePlainPairScanDoes)
{
    std::uint32_t seed = 5;
    std::vector<std::vector<float>> vectors(120, std::vector<float>(20));
    for (auto& vector : vectors)
        for (float& x : vector) {
            seed = seed * 1664525u + 1013904223u;
            // Values spread evenly over 0 to 17 put two vectors about 17 / √6 = 6.9 apart, close
            // to the limit of 7, so some merges happen and others are refused.
            x = 17.0f * float(seed >> 8) / float(1 << 24);
        }
    const auto clusters = Features::agglomerate(vectors);
    EXPECT_EQ(clusters, plainAgglomerate(vectors));
    // Spread so that merging stops part way.
    EXPECT_GT(clusters.size(), 3u);
    EXPECT_LT(clusters.size(), 60u);
}

TEST(NoteSpeakerFeaturesTest, oneVoiceOrVoicesWithinTheMergeDistanceGiveOneCluster)
{
    EXPECT_EQ(Features::agglomerate({}).size(), 0u);
    EXPECT_EQ(Features::agglomerate({std::vector<float>(20, 1.0f)}).size(), 1u);
    std::vector<std::vector<float>> close;
    // Neighbours lie 1.5 apart and the outermost pair 6, so even the widest average stays below 7.
    for (int i = 0; i < 5; ++i)
        close.push_back(std::vector<float>(20, float(i) * 1.5f));
    EXPECT_EQ(Features::agglomerate(close).size(), 1u);
    EXPECT_FALSE(Features::labelItems(voices({0, 0, 0}), 3));
}

} // namespace
} // namespace cantomelle
