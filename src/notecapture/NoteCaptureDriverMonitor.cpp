/*
 * Wakes about once a second to look for a lost microphone or a closed application, and stops
 * looking after the first finding. runMonitor() keeps time and reports, monitorFinding() decides.
 */
#include "notecapture/NoteCaptureDriver.h"

#include "dictation/AudioInput.h"
#include "notecapture/NoteCaptureFailure.h"

#include <algorithm>

namespace cantomelle {

QCoro::Task<void> NoteCaptureDriver::runMonitor(std::weak_ptr<NoteCaptureDriver> self, CancelToken token)
{
    while (!token.isCancelled()) {
        try {
            co_await clock().sleepFor(Seconds(monitorSeconds), token);
        } catch (const Cancelled&) {
            co_return;
        }
        // Held for one round at a time, so the sleep does not keep a dropped driver alive.
        const auto driver = self.lock();
        if (!driver || driver->m_ended || driver->m_stopping)
            co_return;
        if (const auto failure = driver->monitorFinding()) {
            if (driver->m_callbacks.onFailure)
                driver->m_callbacks.onFailure(std::make_exception_ptr(NoteCaptureError(*failure)));
            co_return;
        }
    }
}

std::optional<NoteCaptureFailure> NoteCaptureDriver::monitorFinding() const
{
    // chooseMeetingApp() sets m_capturedApp after checking m_services.meeting, so the pointer is
    // not null here. A closed application is named ahead of a lost device when both are true.
    const bool appClosed = m_capturedApp && m_services.meeting->hasTerminated(*m_capturedApp);
    const auto devices = AudioInput::listDevices(m_services.hardware);
    const bool present = std::any_of(devices.begin(), devices.end(),
                                     [&](const InputDevice& device) { return device.uid == m_captureDevice.uid; });
    if (!present)
        return appClosed ? NoteCaptureFailure::selectedAppClosed : NoteCaptureFailure::deviceLost;
    if (appClosed)
        return NoteCaptureFailure::selectedAppClosed;
    const auto age = m_health->age(NoteSource::microphone);
    // A microphone last heard 3.5 seconds ago counts as lost, even while its device is still
    // listed.
    if (!age || *age > silentAgeSeconds)
        return NoteCaptureFailure::deviceLost;
    return std::nullopt;
}

} // namespace cantomelle
