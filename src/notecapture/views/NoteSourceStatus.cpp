/*
 * Holds the rules that turn session state and source readings into the texts and actions of the
 * capture views. The functions keep no state, so callers ask again after each change.
 */
#include "notecapture/views/NoteSourceStatus.h"

#include "notecapture/NoteSession.h"

namespace cantomelle {

namespace {

QString fallbackLabel(NoteSource source)
{
    return source == NoteSource::microphone ? QStringLiteral("Microphone") : QStringLiteral("App audio");
}

} // namespace

NoteSourceReading noteSourceFallback(NoteSource source)
{
    return NoteSourceReading { fallbackLabel(source), 0, false };
}

std::vector<NoteSource> noteSourcesOf(NoteCaptureMode mode)
{
    // The order here is the order in which the rows appear.
    if (mode == NoteCaptureMode::bothSides)
        return { NoteSource::microphone, NoteSource::meetingApp };
    return { NoteSource::microphone };
}

NoteSourceReading noteSourceReading(const NoteSession& session, NoteSource source)
{
    if (const NoteCaptureDriving* driver = session.driver())
        return driver->sourceReading(source);
    return noteSourceFallback(source);
}

QString noteSourceStatusWord(const NoteSourceReading& reading)
{
    if (!reading.live)
        return QStringLiteral("Waiting for audio");
    // The comparison is strict: a level exactly at the threshold still reads as quiet.
    return reading.level > noteAudioDetectedLevel ? QStringLiteral("Audio detected") : QStringLiteral("Quiet");
}

QString noteSourceAccessibleName(NoteSource source, const NoteSourceReading& reading)
{
    // The source's kind comes before the reading's own label, so the fallback for a microphone
    // reads "Microphone: Microphone, Waiting for audio".
    return fallbackLabel(source) + QStringLiteral(": ") + reading.label + QStringLiteral(", ")
        + noteSourceStatusWord(reading);
}

QString noteStopTitle(const NoteSession& session)
{
    // A failed stop is tested first and so outranks the phase.
    if (session.stopFailed())
        return QStringLiteral("Retry Stop");
    return session.phase() == NoteSession::Phase::preparing ? QStringLiteral("Cancel") : QStringLiteral("Stop");
}

bool noteStopEnabled(const NoteSession& session)
{
    // A stop in progress disables the button, but a failed one enables it again for the retry.
    return session.phase() != NoteSession::Phase::stopping || session.stopFailed();
}

void pressNoteStop(NoteSession& session)
{
    if (session.stopFailed())
        session.stop();
    else
        session.cancel();
}

} // namespace cantomelle
