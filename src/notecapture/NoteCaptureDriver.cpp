/*
 * Sets up the driver's shared state, answers questions about the sources while it records, and
 * takes everything down. A finalizing stop follows the audio downstream, from engine and tap
 * through pump and meeting stream to relays and transcribers, so that audio already captured still
 * gets through. m_stopping silences audio failures as soon as a stop begins, while m_ended marks
 * the point from which results are dropped.
 */
#include "notecapture/NoteCaptureDriver.h"

#include "dictation/AudioInput.h"
#include "notecapture/NoteAudioPump.h"
#include "notecapture/MeetingPicker.h"
#include "notecapture/NoteAudioRelay.h"
#include "notecapture/NoteStreamLifecycle.h"
#include "notecapture/NoteCaptureFailure.h"
#include "notecapture/NoteSpeakerTap.h"
#include "notecapture/NoteTranscriber.h"
#include "platform/AudioEngineCalls.h"
#include "runtime/Logging.h"
#include "runtime/MainThread.h"

namespace cantomelle {

// The later initializers read m_services, not the parameter, which has been moved from by then;
// this relies on m_services being declared before them.
NoteCaptureDriver::NoteCaptureDriver(NoteCaptureMode mode, NoteCaptureDriverServices services,
                                     NoteCaptureCallbacks callbacks)
    : m_mode(mode), m_services(std::move(services)), m_callbacks(std::move(callbacks)),
      m_sourceMeters{{NoteSource::microphone, std::make_shared<AudioMeter>()},
                     {NoteSource::meetingApp, std::make_shared<AudioMeter>()}},
      m_speakers(std::make_shared<NoteSpeakerTap>(m_services.makeConverter)),
      m_picker(m_services.makePicker ? m_services.makePicker() : nullptr)
{
}

NoteCaptureDriver::~NoteCaptureDriver()
{
    // A driver dropped without its stop still leaves no audio thread behind.
    if (m_engine)
        (void)AudioEngineCalls::stop(m_engine, lcNotes());
    if (m_pump)
        m_pump->cancel();
    for (auto& [source, relay] : m_relays)
        relay->cancel();
}

NoteSourceReading NoteCaptureDriver::sourceReading(NoteSource source) const
{
    NoteSourceReading reading;
    reading.label = source == NoteSource::microphone ? m_microphoneName : m_appName;
    // An age of 1.9 seconds is live and 2.0 is not. A stale source keeps the reading's default
    // level, so an old meter value is not shown.
    const auto age = m_health->age(source);
    reading.live = age && *age < liveAgeSeconds;
    if (reading.live) {
        const auto meter = m_sourceMeters.find(source);
        reading.level = meter == m_sourceMeters.end() ? 0 : meter->second->newestLevel();
    }
    return reading;
}

std::optional<std::vector<int>> NoteCaptureDriver::speakerLabels(const std::vector<Range>& ranges)
{
    if (m_mode == NoteCaptureMode::voice)
        return std::nullopt;
    return m_speakers->speakerLabels(ranges);
}

void NoteCaptureDriver::throwIfEnded() const
{
    if (m_ended)
        throw Cancelled{};
}

NoteCaptureDriver::AudioFailureHandler NoteCaptureDriver::audioFailureHandler()
{
    // Can be called from an audio thread: the weak pointer is locked in the posted step, so this
    // handler never holds the driver alive on that thread.
    return [self = weak_from_this()](std::exception_ptr error) {
        postToMain([self, error] {
            const auto driver = self.lock();
            if (driver && !driver->m_ended && !driver->m_stopping && driver->m_callbacks.onFailure)
                driver->m_callbacks.onFailure(error);
        });
    };
}

QCoro::Task<void> NoteCaptureDriver::stop(bool finalize)
{
    const auto self = shared_from_this();
    m_stopping = true;
    m_monitor.reset();
    // An abandoned capture ends at once. A finalizing one keeps m_ended false until the
    // transcribers finish, because onResult drops text once it is set.
    if (!finalize) {
        m_ended = true;
        if (m_picker)
            m_picker->cancel();
    }
    if (m_engine) {
        // A start still under way may reset m_engine during this wait, hence the local copy and
        // the second check below.
        const std::shared_ptr<AudioEngine> engine = m_engine;
        co_await AudioEngineCalls::stop(engine, lcNotes());
    }
    if (m_tapInstalled) {
        if (m_engine)
            m_engine->inputNode().removeTap();
        m_tapInstalled = false;
    }
    if (m_pump) {
        if (finalize) {
            m_pump->close();
            // Must come before the relays finish: queued microphone buffers still have to reach
            // the consumer.
            co_await m_pump->drain();
        } else {
            m_pump->cancel();
        }
    }
    m_engine.reset();
    m_pump.reset();
    co_await endMeetingStream();
    co_await endTranscription(finalize);
    m_ended = true;
    m_relays.clear();
    m_analyzers.clear();
    m_meter->reset();
}

QCoro::Task<void> NoteCaptureDriver::endTranscription(bool finalize)
{
    // Copies: a start still under way may add to the maps while this waits.
    const auto relays = m_relays;
    const auto analyzers = m_analyzers;
    if (!finalize) {
        for (const auto& [source, relay] : relays)
            relay->cancel();
        for (const auto& [source, transcriber] : analyzers)
            co_await transcriber->cancel();
        co_return;
    }
    // All relays finish first, so every transcriber's stream has ended before the first wait.
    for (const auto& [source, relay] : relays) {
        if (const auto failure = relay->finish())
            throw NoteAudioRelay::Error(*failure);
    }
    for (const auto& [source, transcriber] : analyzers)
        co_await transcriber->finish();
}

} // namespace cantomelle
