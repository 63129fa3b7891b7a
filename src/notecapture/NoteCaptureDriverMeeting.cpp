/*
 * Picks the meeting application, runs the sound-server stream that records it, and takes that
 * stream down again. The choice must come first, since the stream is made from m_capturedApp. A
 * stream can end through endMeetingStream() or by itself through meetingStreamStopped(); the two
 * share m_stream, and whichever clears it first decides what is left for the other.
 */
#include "notecapture/NoteCaptureDriver.h"

#include "notecapture/MeetingPicker.h"
#include "notecapture/NoteCaptureFailure.h"
#include "notecapture/NoteMeetingAudioOutput.h"
#include "notecapture/NoteStreamLifecycle.h"
#include "runtime/MainThread.h"

namespace cantomelle {

QCoro::Task<void> NoteCaptureDriver::chooseMeetingApp()
{
    if (!m_services.meeting || !m_services.meetingAudio || !m_picker)
        throw NoteCaptureError(NoteCaptureFailure::invalidSelection);
    auto status = [weak = weak_from_this()](const QString& text) {
        const auto driver = weak.lock();
        if (driver && driver->m_callbacks.onStatus)
            driver->m_callbacks.onStatus(text);
    };
    const MeetingCaptureTarget target = co_await m_services.meeting->captureTarget(*m_picker, std::move(status));
    m_appName = target.name;
    m_capturedApp = target.app;
    // A stop without finalizing cancels the picker and sets m_ended during the wait; this keeps
    // start() from going on.
    throwIfEnded();
}

QCoro::Task<void> NoteCaptureDriver::startMeetingStream()
{
    const NoteMeetingAudioOutput output{m_epoch, m_relays, m_meter, m_health, m_sourceMeters, m_speakers,
                                        audioFailureHandler()};
    auto onStop = [weak = weak_from_this()](std::exception_ptr error) {
        postToMain([weak, error] {
            if (const auto driver = weak.lock())
                driver->meetingStreamStopped(error);
        });
    };
    m_stream = m_services.meetingAudio->makeStream(
        m_capturedApp->pid, m_captureDevice.uid,
        [output](MeetingAudioStream::Output source, const AudioBuffer& buffer, Seconds firstFrame) {
            output.handle(source, buffer, firstFrame);
        },
        std::move(onStop));
    // Both calls own the stream, so it can still be stopped after meetingStreamStopped() has reset
    // m_stream.
    m_streamLifecycle = std::make_unique<NoteStreamLifecycle>([stream = m_stream] { return stream->start(); },
                                                              [stream = m_stream] { return stream->stop(); });
    co_await m_streamLifecycle->start();
    throwIfEnded();
}

void NoteCaptureDriver::meetingStreamStopped(std::exception_ptr error)
{
    // A null m_stream means the end was already dealt with, so a late or repeated report does
    // nothing.
    if (!m_stream)
        return;
    if (m_streamLifecycle)
        m_streamLifecycle->setSystemStopped();
    m_stream.reset();
    if (!m_ended && !m_stopping && m_callbacks.onFailure)
        m_callbacks.onFailure(error);
}

// m_stream is cleared before the wait for the flush, so a stop report arriving then returns early.
QCoro::Task<void> NoteCaptureDriver::endMeetingStream()
{
    if (m_streamLifecycle) {
        co_await m_streamLifecycle->stop();
        m_streamLifecycle.reset();
    }
    // Every buffer the stream already delivered has been handled once this returns.
    if (const auto stream = std::exchange(m_stream, nullptr))
        co_await stream->flush();
    if (m_picker)
        m_picker->cancel();
}

} // namespace cantomelle
