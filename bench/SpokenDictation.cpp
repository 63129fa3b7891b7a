/*
 * Builds a dictation of a chosen length from recorded speech and feeds it to a fake microphone at
 * a steady pace. The clips are read once and kept for later calls. Playback runs on its own thread
 * while the caller turns the event loop, and returns only after that thread has ended.
 */
#include "SpokenDictation.h"

#include "SpeechClips.h"
#include "SpinEventsUntil.h"
#include "support/platform/AudioSamples.h"
#include "support/platform/FakeAudioHardware.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace cantomelle::bench {

std::vector<std::shared_ptr<AudioBuffer>> spokenDictation(double seconds)
{
    static const std::vector<test::Recording> clips = [] {
        std::vector<test::Recording> loaded;
        for (const char* clip : kLibriVoxReaders)
            loaded.push_back(test::readWavFile(kSpeechData + QLatin1String(clip)));
        loaded.push_back(test::readRaw16kFile(kSpeechData + QStringLiteral("goforward.raw")));
        return loaded;
    }();
    test::Recording joined { clips.front().format, {} };
    const auto wanted = std::size_t(seconds * joined.format.sampleRate);
    // Starts over at the first clip when the list runs out, then cuts the overshoot: 60 s at 16
    // kHz is exactly 960,000 samples.
    for (std::size_t i = 0; joined.samples.size() < wanted; i = (i + 1) % clips.size())
        joined.samples.insert(joined.samples.end(), clips[i].samples.begin(), clips[i].samples.end());
    joined.samples.resize(wanted);
    return test::chunked(joined, 1024);
}

void playSpoken(test::FakeAudioEngine& microphone, const std::vector<std::shared_ptr<AudioBuffer>>& buffers,
    double speed)
{
    std::atomic<bool> played = false;
    std::thread source([&] {
        // 1024 samples at 16 kHz last 64 ms, so a speed of 4 delivers a buffer every 16 ms.
        const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1024 / 16000.0 / speed));
        auto next = std::chrono::steady_clock::now();
        for (const auto& buffer : buffers) {
            microphone.deliver(*buffer);
            // Deadlines build on the previous deadline, not on the current time, so a late wake-up
            // does not add up over the dictation.
            next += interval;
            std::this_thread::sleep_until(next);
        }
        played = true;
    });
    spinEventsUntil([&] { return played.load(); }, 60000);
    // Joined even after the wait times out, as the thread uses this function's locals by
    // reference.
    source.join();
}

} // namespace cantomelle::bench
