/*
 * Opens an audio engine with a tap on its input and passes each captured buffer to the objects in
 * a shared context. openMicrophoneTap makes the engine, applies the chosen input, checks the
 * format and installs the tap; handleTapBuffer then serves the buffers with the context that the
 * tap's closure owns. The engine comes back unstarted, so the caller has to start it before audio
 * flows. Failures travel as an enum, which two switches turn into user texts.
 */
#include "dictation/MacMicrophoneTap.h"

#include "dictation/MacAudioMeter.h"
#include "dictation/MacBackupAudio.h"
#include "dictation/MacCapturePerformance.h"
#include "dictation/MacRecognitionFeed.h"
#include "runtime/Logging.h"

#include <time.h>

namespace cantomelle {

namespace {
constexpr std::uint32_t kTapFrames = 1024;
constexpr int kTapAttempts = 2;
} // namespace

double systemUptime()
{
    // CLOCK_BOOTTIME also counts time spent suspended and ignores changes of the wall clock, so a
    // later reading is never below an earlier one. 12 s and 500,000,000 ns give 12.5.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void handleTapBuffer(const AudioBuffer& buffer, const MacTapContext& context)
{
    const double start = systemUptime();
    if (context.feed)
        context.feed->append(buffer);
    // Read between the feed and the other consumers, so the feed's share of the time can be told
    // from theirs.
    const double afterFeed = systemUptime();
    if (context.meter)
        context.meter->append(buffer);
    if (context.backupAudio)
        context.backupAudio->append(buffer);
    const double end = systemUptime();
    if (context.performance) {
        // Frames over rate give the buffer's length in seconds: 1,024 frames at 48,000 Hz are
        // about 0.0213.
        const double rate = buffer.format().sampleRate;
        context.performance->recordAudio(double(buffer.frameLength()) / rate, start, afterFeed, end);
    }
}

Result<void, MacAudioTap::Failure> installMicrophoneTap(AudioInputNode& node, const AudioFormat& format,
                                                        MacTapContext context)
{
    // The closure owns the context, and so keeps a share of each consumer for as long as the
    // closure exists.
    return MacAudioTap::install(node, kTapFrames, format,
                                [context = std::move(context)](const AudioBuffer& buffer) {
                                    handleTapBuffer(buffer, context);
                                });
}

std::uint32_t currentInputDeviceID(const AudioInputNode& node)
{
    // 0 covers both a node without an audio unit and a unit that names no device.
    return node.hasAudioUnit() ? node.currentDevice().value_or(0) : 0;
}

QString microphoneFailureState(MacMicrophoneFailure failure)
{
    switch (failure) {
    case MacMicrophoneFailure::inputNotApplied:
        return QStringLiteral("Couldn’t open the selected microphone. Choose an available input and try again.");
    case MacMicrophoneFailure::noUsableFormat:
        return QStringLiteral("No microphone input is available.");
    case MacMicrophoneFailure::tapRefused:
    case MacMicrophoneFailure::engineDidNotStart:
        return QStringLiteral("Couldn’t start the microphone. Check input and permission.");
    }
    return {};
}

QString microphoneFailureNotice(MacMicrophoneFailure failure)
{
    switch (failure) {
    case MacMicrophoneFailure::inputNotApplied:
    case MacMicrophoneFailure::noUsableFormat:
        return QStringLiteral("Microphone not found.\nPick another one.");
    case MacMicrophoneFailure::tapRefused:
    case MacMicrophoneFailure::engineDidNotStart:
        return QStringLiteral("Microphone didn’t start.\nPick another one.");
    }
    return {};
}

Result<MacOpenedMicrophone, MacMicrophoneFailure> openMicrophoneTap(AudioHardware& hardware, MacAudioInput& input,
                                                                    const MacTapContext& context)
{
    // The loop has no condition of its own. Only a refused tap leads to another pass; a missing
    // input or an unusable format returns at once.
    for (int attempt = 1;; ++attempt) {
        auto engine = hardware.makeEngine();
        AudioInputNode& node = engine->inputNode();
        auto name = input.apply(node);
        if (!name)
            return failure(MacMicrophoneFailure::inputNotApplied);
        const AudioFormat format = usableInputFormat(node);
        if (!format.isUsable())
            return failure(MacMicrophoneFailure::noUsableFormat);
        auto tap = installMicrophoneTap(node, format, context);
        if (tap) {
            qCInfo(lcRecognition(), "Microphone %s device=%u", qUtf8Printable(*name), currentInputDeviceID(node));
            return MacOpenedMicrophone{std::move(engine), *name};
        }
        engine->stop();
        qCWarning(lcRecognition(), "Microphone tap refused on attempt %d: %s", attempt,
                  qUtf8Printable(tap.error().description()));
        // With two attempts, a refusal at 1 goes round with a new engine and a refusal at 2
        // returns.
        if (attempt == kTapAttempts)
            return failure(MacMicrophoneFailure::tapRefused);
    }
}

} // namespace cantomelle
