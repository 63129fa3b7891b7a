/*
 * Turns the exception that ended a note into a log category, a code and a sentence for the user.
 * wordNoteFailure picks all three from the exception's type; failureMessage and
 * importFailureMessage both log them through wordAndLog and differ in the sentence they return.
 * The import path replaces sentences that speak of kept text, unless the wording is flagged as fit
 * for an import. importReadingMessage covers the other ending, where an import ran through but
 * gave no text.
 */
#include "notecapture/NoteFailureMessages.h"

#include "dictation/AudioInput.h"
#include "notecapture/NoteAudioPump.h"
#include "notecapture/NoteAudioRelay.h"
#include "notecapture/NoteCaptureFailure.h"
#include "notecapture/NoteDurationText.h"
#include "notecapture/NoteSessionFailure.h"
#include "notecapture/NoteTranscriber.h"
#include "platform/LiveTranscription.h"
#include "runtime/Logging.h"

namespace cantomelle {

namespace {

const QString earDomain = QStringLiteral("EARErrorDomain");

// The switch has no default, so a compiler can warn when a new failure has no sentence. The empty
// return after it is reached just for a value outside the enumerators.
QString captureSentence(NoteCaptureFailure failure)
{
    switch (failure) {
    case NoteCaptureFailure::microphonePermission:
        return QStringLiteral("Allow Cantomelle to use the microphone in your desktop’s privacy settings, then try again.");
    case NoteCaptureFailure::speechPermission:
        return QStringLiteral("Allow Cantomelle to use speech recognition in your desktop’s privacy settings, then try again.");
    case NoteCaptureFailure::noMicrophone:
    case NoteCaptureFailure::deviceLost:
        return QStringLiteral("The selected microphone is unavailable. Choose a connected microphone and try again.");
    case NoteCaptureFailure::invalidSelection:
        return QStringLiteral("Choose one meeting app. Screen-wide audio capture is not enabled.");
    case NoteCaptureFailure::noInput:
        return QStringLiteral("No microphone audio arrived. Check the selected input and try again.");
    case NoteCaptureFailure::selectedAppClosed:
        return QStringLiteral("The selected app has closed. Choose an app in Audio sources.");
    case NoteCaptureFailure::invalidAudio:
    case NoteCaptureFailure::stopped:
        return QStringLiteral("Recording stopped. Received text is kept for review.");
    }
    return {};
}

const QString audioPathSentence
    = QStringLiteral("Audio could not keep up or its format changed. Recording stopped; received text is kept.");

const QString generalSentence = QStringLiteral("Recording stopped before it finished. Received text is kept for review.");

// The category comes from a fixed list, so an unlisted domain is logged as "other" while its code
// is kept. The general sentence stands unless domain and code together match the one case below;
// code 210 from another domain keeps the general one.
NoteFailureWording platformWording(const QString& domain, qint64 code)
{
    static const QStringList named { earDomain, SpeechEngineError::lsrDomain, SpeechEngineError::assistantDomain,
        QStringLiteral("NSOSStatusErrorDomain") };
    NoteFailureWording wording { named.contains(domain) ? domain : QStringLiteral("other"), code, generalSentence };
    if (domain == earDomain && code == 210) {
        wording.sentence = QStringLiteral(
            "The on-device speech model could not load. Restart this computer when your work is saved, then try again.");
        // The cause is the speech model, so the advice holds for an import as well as for a live
        // note.
        wording.keptByImport = true;
    }
    return wording;
}

} // namespace

QString importSentence(NoteImportFailure failure)
{
    switch (failure) {
    case NoteImportFailure::unreadableFile:
        return QStringLiteral("Cantomelle can’t open that file as a recording. Choose an audio or video file.");
    case NoteImportFailure::noAudio:
        return QStringLiteral("That video has no sound to transcribe.");
    case NoteImportFailure::fileTooLong:
        return QStringLiteral("That recording is over 4 hours. Trim it, then import it again.");
    case NoteImportFailure::languageUnavailable:
        return QStringLiteral("On-device speech isn’t available for your dictation language.");
    }
    return {};
}

// The pointer must not be null, since rethrowing a null exception_ptr is undefined. Rethrowing is
// how the stored exception's type is recovered. An enum kind becomes the code by its position, so
// reordering a failure enum changes the codes in the log.
NoteFailureWording wordNoteFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const NoteError<AudioInput::InputError>& e) {
        return { QStringLiteral("inputSelection"), qint64(e.kind()), generalSentence };
    } catch (const NoteImportError& e) {
        return { QStringLiteral("import"), qint64(e.kind()), importSentence(e.kind()), true };
    } catch (const NoteCaptureError& e) {
        // Among the capture failures just the speech permission can be kept by an import: the
        // others speak of microphones, a chosen app or received text, which an imported file
        // doesn't have.
        return { QStringLiteral("capture"), qint64(e.kind()), captureSentence(e.kind()),
            e.kind() == NoteCaptureFailure::speechPermission };
    } catch (const NoteTranscriber::Error& e) {
        if (e.kind() == NoteTranscriber::Failure::modelNotInstalled)
            return { QStringLiteral("transcriber"), qint64(e.kind()),
                QStringLiteral("The on-device speech model is not installed for this language."), true };
        // keptByImport stays false here, because an import that fails saves no text and this
        // sentence says that text is kept.
        return { QStringLiteral("transcriber"), qint64(e.kind()),
            QStringLiteral("On-device transcription is unavailable. Received text is kept.") };
    } catch (const NoteAudioRelay::Error& e) {
        return { QStringLiteral("relay"), qint64(e.kind()), audioPathSentence };
    } catch (const NoteAudioPump::Error& e) {
        return { QStringLiteral("pump"), qint64(e.kind()), audioPathSentence };
    } catch (const NoteSessionError& e) {
        return { QStringLiteral("other"), qint64(e.kind()),
            QStringLiteral("The latest text could not be saved to recovery. Keep Cantomelle open and save or copy this "
                           "transcript.") };
    } catch (const SpeechEngineError& e) {
        return platformWording(e.domain, e.code);
    } catch (...) {
        // An exception of an unlisted type has no domain or code to read, so it is logged with
        // code 0.
        return platformWording(QString(), 0);
    }
}

namespace {

// Logs once per call, so ask for the message of a failure once; wordNoteFailure gives the same
// wording without a log line.
NoteFailureWording wordAndLog(std::exception_ptr error)
{
    NoteFailureWording wording = wordNoteFailure(std::move(error));
    qCCritical(lcNotes()).noquote() << QStringLiteral("Note stopped category=%1 code=%2").arg(wording.category).arg(wording.code);
    return wording;
}

} // namespace

QString failureMessage(std::exception_ptr error)
{
    return wordAndLog(std::move(error)).sentence;
}

QString importFailureMessage(std::exception_ptr error)
{
    // The log gets the real category and code even when the user is shown the general import
    // sentence.
    const NoteFailureWording wording = wordAndLog(std::move(error));
    if (wording.keptByImport)
        return wording.sentence;
    return QStringLiteral("The import stopped before it finished. Nothing was saved; try importing it again.");
}

// The order of the tests matters: silence is named first, since it explains the lack of words
// whether or not the engine took any audio. For 754.6 seconds, a peak of 0.2 and 750 analysed
// seconds, the text reads "That 12:34 recording has sound, but the speech engine found no words in
// 12:30 of it."
QString importReadingMessage(const std::optional<NoteImportReading>& reading)
{
    if (!reading)
        return QStringLiteral("No speech was found in that recording.");
    const QString length = noteDurationText(reading->seconds);
    // A peak of 0.002 counts as silent. A missing peak does not, because the file driver leaves it
    // out when its speaker pass failed, and nothing is then known about the sound.
    if (reading->peak && *reading->peak < 0.003f)
        return QStringLiteral("That recording is silent (%1 long). Play it to check it has sound, then import it again.")
            .arg(length);
    if (!reading->analyzedSeconds)
        return QStringLiteral("Cantomelle couldn’t pass that %1 recording to the speech engine.").arg(length);
    if (reading->peak)
        return QStringLiteral("That %1 recording has sound, but the speech engine found no words in %2 of it.")
            .arg(length, noteDurationText(*reading->analyzedSeconds));
    // Without a peak the text must not claim that the recording has sound.
    return QStringLiteral("The speech engine found no words in that %1 recording.").arg(length);
}

} // namespace cantomelle
