/*
 * Turns a failed backup transcription into the words that the log, the status line and the capsule
 * show. One table holds the name and both texts of each kind, and the public calls look up their
 * text there after reading the kind out of an exception pointer. A null pointer or an error of
 * another type gets the texts of `unavailable`, but the log reason "other".
 */
#include "dictation/backup/SpeechBackupError.h"

#include "dictation/BackupAudio.h"

#include <optional>

namespace cantomelle {

namespace {

using Kind = SpeechBackupError::Kind;

// `reason` has no closing full stop because message() sets it in the middle of its own sentence.
// `shortText` carries its own line break.
struct Texts {
    const char* name;
    const char* reason;
    const char* shortText;
};

Texts textsOf(Kind kind)
{
    switch (kind) {
    case Kind::keyMissing:
        return { "keyMissing", "no OpenAI key is saved. Add it in Settings › Speech backup",
            "No backup key.\nAdd in Settings." };
    case Kind::keyRejected:
        return { "keyRejected", "OpenAI turned down your key. Check it in Settings › Speech backup",
            "Key refused.\nCheck Settings." };
    case Kind::limited:
        return { "limited", "OpenAI is limiting your key right now. Try again in a minute",
            "OpenAI is busy.\nTry in a minute." };
    case Kind::unavailable:
        return { "unavailable", "the online backup could not be reached", "Backup failed.\nTry again." };
    case Kind::noSpeech:
        return { "noSpeech", "the backup heard no words", "No words heard.\nTry again." };
    case Kind::silentMicrophone:
        return { "silentMicrophone", "the microphone sent only silence. Check which microphone is picked",
            "Mic sent silence.\nCheck the input." };
    case Kind::signInRequired:
        return { "signInRequired", "you are not signed in to Cantomelle. Sign in under Account",
            "Backup refused.\nSign in first." };
    case Kind::consentRequired:
        return { "consentRequired",
            "the account backup is not allowed for this sign-in. Allow it in Settings › Speech backup",
            "Backup is off.\nAllow in Settings" };
    case Kind::dailyLimit:
        return { "dailyLimit", "you reached today’s account backup limit", "Backup limit hit.\nTry again later." };
    case Kind::tooLong:
        return { "tooLong", "the recording is longer than the six-minute backup limit",
            "Too long.\nSix minutes max." };
    }
    // Reached only by a value outside the enumerators. The second call ends at once, since
    // `unavailable` has a case of its own.
    return textsOf(Kind::unavailable);
}

// None covers both a null pointer and a foreign error. kindOf() folds it into `unavailable`, while
// reason() keeps it apart.
std::optional<Kind> backupKindIn(const std::exception_ptr& error)
{
    if (!error)
        return std::nullopt;
    // The type behind an exception_ptr shows only when it is thrown again, so it is thrown and
    // caught right here and nothing escapes.
    try {
        std::rethrow_exception(error);
    } catch (const SpeechBackupError& backup) {
        return backup.kind();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

const char* SpeechBackupError::name(Kind kind)
{
    return textsOf(kind).name;
}

SpeechBackupError::Kind SpeechBackupError::kindOf(const std::exception_ptr& error)
{
    return backupKindIn(error).value_or(Kind::unavailable);
}

const char* SpeechBackupError::reason(const std::exception_ptr& error)
{
    const std::optional<Kind> kind = backupKindIn(error);
    return kind ? name(*kind) : "other";
}

QString SpeechBackupError::message(const std::exception_ptr& error)
{
    // The table's texts hold characters beyond ASCII, such as "›" and "’", so they must be read as
    // UTF-8.
    return QStringLiteral("The speech engine failed, and ") + QString::fromUtf8(textsOf(kindOf(error)).reason)
        + QStringLiteral(". Restarting the computer fixes the speech engine.");
}

QString SpeechBackupError::shortMessage(const std::exception_ptr& error)
{
    return QString::fromUtf8(textsOf(kindOf(error)).shortText);
}

std::exception_ptr SpeechBackupError::refinedForSilence(const std::exception_ptr& error, const QByteArray& wav)
{
    // An empty optional equals no kind, so foreign errors pass through unchanged. With `noSpeech`,
    // a peak of 1 becomes `silentMicrophone` and a peak of 2 stays `noSpeech`.
    if (backupKindIn(error) == Kind::noSpeech && BackupAudio::peakPercent(wav) <= 1)
        return std::make_exception_ptr(SpeechBackupError(Kind::silentMicrophone));
    return error;
}

} // namespace cantomelle
