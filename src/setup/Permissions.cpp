/*
 * Holds the last read state of the three permissions and tells listeners through changed() when it
 * moves. Reads go through readChecks(), which compares before it stores; requests go to the checks
 * object and come back through callbacks. One flag keeps microphone trials from overlapping and
 * also blocks a speech re-read while a trial runs.
 */
#include "setup/Permissions.h"

#include <QPointer>

namespace cantomelle {

Permissions::Permissions(PermissionChecks& checks, QObject* parent)
    : QObject(parent),
      m_checks(checks),
      m_microphone(checks.microphone()),
      m_speech(checks.speech()),
      m_accessibility(checks.accessibilityEnabled())
{
}

bool Permissions::allGranted() const
{
    return m_microphone == CaptureAuthorization::authorized && m_speech == AuthorizationStatus::authorized
        && m_accessibility;
}

bool Permissions::readChecks()
{
    // All three are read into locals first, so the comparison and the update work on the same
    // reading.
    const CaptureAuthorization microphone = m_checks.microphone();
    const AuthorizationStatus speech = m_checks.speech();
    const bool accessibility = m_checks.accessibilityEnabled();
    if (microphone == m_microphone && speech == m_speech && accessibility == m_accessibility)
        return false;
    m_microphone = microphone;
    m_speech = speech;
    m_accessibility = accessibility;
    return true;
}

void Permissions::refresh()
{
    if (readChecks())
        Q_EMIT changed();
}

void Permissions::requestMicrophone()
{
    if (m_requesting)
        return;
    // No microphone, or one that already opened: there is nothing to try.
    if (m_microphone != CaptureAuthorization::notDetermined && m_microphone != CaptureAuthorization::denied)
        return;
    // Raised before the trial starts, so that a callback that runs at once still clears it last.
    m_requesting = true;
    Q_EMIT changed();
    // The trial may outlive this model; the QPointer turns null on destruction and the late answer
    // is dropped.
    m_checks.tryMicrophone([self = QPointer<Permissions>(this)] {
        if (!self)
            return;
        // The trial's own answer is not used: the re-read decides.
        self->m_requesting = false;
        self->readChecks();
        // Emitted whatever readChecks() returned, because the end of the trial is itself a change
        // to requesting().
        Q_EMIT self->changed();
    });
}

void Permissions::requestSpeech()
{
    if (m_requesting)
        return;
    refresh();
}

void Permissions::requestAccessibility(std::function<void(bool)> answered)
{
    m_checks.turnOnAccessibility([self = QPointer<Permissions>(this), answered = std::move(answered)](bool enabled) {
        if (!self)
            return;
        self->m_accessibility = enabled;
        Q_EMIT self->changed();
        // Called after changed(), so the caller finds listeners already told; an empty function is
        // skipped.
        if (answered)
            answered(enabled);
    });
}

} // namespace cantomelle
