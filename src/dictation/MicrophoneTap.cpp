/*
 * Opens a tapped audio engine and routes its buffers either to a hold or directly to a recognition
 * feed. The context is fixed at installation, so a tap opened with a hold keeps using it, and any
 * later switch to a feed happens inside the hold. openMicrophoneTap returns an engine that is
 * ready but not started; installMicrophoneTap can also be called alone on a node the caller has
 * prepared. Errors come back as values, and two switches give the texts for them.
 */
#include "dictation/MicrophoneTap.h"

#include "dictation/AudioMeter.h"
#include "dictation/BackupAudio.h"
#include "dictation/CapturePerformance.h"
#include "dictation/RecognitionFeed.h"
#include "dictation/StartAudioHold.h"
#include "runtime/Logging.h"

#include <time.h>

namespace cantomelle {

namespace {
constexpr std::uint32_t kTapFrames = 1024;
constexpr int kTapAttempts = 2;
} // namespace

double systemUptime()
{
    timespec now{};
    // This clock runs on through suspend and does not follow wall-clock changes, so differences
    // between readings stay zero or positive. 3 s and 250,000,000 ns give 3.25.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void handleTapBuffer(const AudioBuffer& buffer, const TapContext& context)
{
    const double start = systemUptime();
    // The hold wins when both are set, so a buffer never reaches the feed twice through this
    // function.
    if (context.hold)
        context.hold->append(buffer);
    else if (context.feed)
        context.feed->append(buffer);
    // Splits the callback's time in two: hold or feed before this point, meter and backup audio
    // after it.
    const double afterFeed = systemUptime();
    if (context.meter)
        context.meter->append(buffer);
    if (context.backupAudio)
        context.backupAudio->append(buffer);
    const double end = systemUptime();
    if (context.performance) {
        // The duration comes from the buffer's own format: 1,024 frames at 16,000 Hz are 0.064 s.
        const double rate = buffer.format().sampleRate;
        context.performance->recordAudio(double(buffer.frameLength()) / rate, start, afterFeed, end);
    }
}

Result<void, AudioTap::Failure> installMicrophoneTap(AudioInputNode& node, const AudioFormat& format,
                                                        TapContext context)
{
    // The context moves into the closure, whose shared pointers keep the consumers alive while the
    // tap can still call it.
    return AudioTap::install(node, kTapFrames, format,
                                [context = std::move(context)](const AudioBuffer& buffer) {
                                    handleTapBuffer(buffer, context);
                                });
}

std::uint32_t currentInputDeviceID(const AudioInputNode& node)
{
    // A missing audio unit and an unknown device both give 0, so callers cannot tell them apart.
    return node.hasAudioUnit() ? node.currentDevice().value_or(0) : 0;
}

QString microphoneFailureState(MicrophoneFailure failure)
{
    switch (failure) {
    case MicrophoneFailure::inputNotApplied:
        return QStringLiteral("Couldn’t open the selected microphone. Choose an available input and try again.");
    case MicrophoneFailure::noUsableFormat:
        return QStringLiteral("No microphone input is available.");
    case MicrophoneFailure::tapRefused:
    case MicrophoneFailure::engineDidNotStart:
        return QStringLiteral("Couldn’t start the microphone. Check input and permission.");
    }
    // Reached only with a value outside the enum, since each enumerator returns above.
    return {};
}

QString microphoneFailureNotice(MicrophoneFailure failure)
{
    switch (failure) {
    case MicrophoneFailure::inputNotApplied:
    case MicrophoneFailure::noUsableFormat:
        return QStringLiteral("Microphone not found.\nPick another one.");
    case MicrophoneFailure::tapRefused:
    case MicrophoneFailure::engineDidNotStart:
        return QStringLiteral("Microphone didn’t start.\nPick another one.");
    }
    return {};
}

Result<OpenedMicrophone, MicrophoneFailure> openMicrophoneTap(AudioHardware& hardware, AudioInput& input,
                                                                    const TapContext& context)
{
    for (int attempt = 1;; ++attempt) {
        // Each pass starts from a new engine, so nothing of a refused tap carries over; input and
        // format are applied and checked again.
        auto engine = hardware.makeEngine();
        AudioInputNode& node = engine->inputNode();
        auto name = input.apply(node);
        if (!name)
            return failure(MicrophoneFailure::inputNotApplied);
        const AudioFormat format = usableInputFormat(node);
        if (!format.isUsable())
            return failure(MicrophoneFailure::noUsableFormat);
        auto tap = installMicrophoneTap(node, format, context);
        if (tap) {
            qCInfo(lcRecognition(), "Microphone %s device=%u", qUtf8Printable(*name), currentInputDeviceID(node));
            return OpenedMicrophone{std::move(engine), *name};
        }
        // The refused engine is stopped before the pass ends and its pointer goes out of scope.
        engine->stop();
        qCWarning(lcRecognition(), "Microphone tap refused on attempt %d: %s", attempt,
                  qUtf8Printable(tap.error().description()));
        if (attempt == kTapAttempts)
            return failure(MicrophoneFailure::tapRefused);
    }
}

} // namespace cantomelle
