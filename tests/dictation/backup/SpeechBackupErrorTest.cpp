/*
 * Checks how SpeechBackupError turns an exception_ptr into a code, a full sentence and a two-line
 * text, and how an exception of another type reads as an unavailable backup. It also checks
 * refinedForSilence, which swaps noSpeech for silentMicrophone when the recording's peak is too
 * low. The errors under test are made from a Kind by backupError, and refined reads the Kind back
 * out.
 */
#include "dictation/backup/SpeechBackupError.h"
#include "runtime/CancelToken.h"

#include <gtest/gtest.h>

#include <QtEndian>

using namespace cantomelle;
using Kind = SpeechBackupError::Kind;

namespace {

std::exception_ptr backupError(Kind kind)
{
    return std::make_exception_ptr(SpeechBackupError(kind));
}

TEST(SpeechBackupError, GivesEachCaseItsSentenceShortTextAndReason)
{
    // The reason has no closing full stop, because the message puts its own before the restart
    // advice.
    struct Case {
        Kind kind;
        const char* name;
        QString reason;
        QString shortText;
    };
    const Case cases[] = {
        { Kind::keyMissing, "keyMissing", QStringLiteral("no OpenAI key is saved. Add it in Settings › Speech backup"),
            QStringLiteral("No backup key.\nAdd in Settings.") },
        { Kind::keyRejected, "keyRejected",
            QStringLiteral("OpenAI turned down your key. Check it in Settings › Speech backup"),
            QStringLiteral("Key refused.\nCheck Settings.") },
        { Kind::limited, "limited", QStringLiteral("OpenAI is limiting your key right now. Try again in a minute"),
            QStringLiteral("OpenAI is busy.\nTry in a minute.") },
        { Kind::unavailable, "unavailable", QStringLiteral("the online backup could not be reached"),
            QStringLiteral("Backup failed.\nTry again.") },
        { Kind::noSpeech, "noSpeech", QStringLiteral("the backup heard no words"),
            QStringLiteral("No words heard.\nTry again.") },
        { Kind::silentMicrophone, "silentMicrophone",
            QStringLiteral("the microphone sent only silence. Check which microphone is picked"),
            QStringLiteral("Mic sent silence.\nCheck the input.") },
        { Kind::signInRequired, "signInRequired",
            QStringLiteral("you are not signed in to Cantomelle. Sign in under Account"),
            QStringLiteral("Backup refused.\nSign in first.") },
        { Kind::consentRequired, "consentRequired",
            QStringLiteral("the account backup is not allowed for this sign-in. Allow it in Settings › Speech backup"),
            QStringLiteral("Backup is off.\nAllow in Settings") },
        { Kind::dailyLimit, "dailyLimit", QStringLiteral("you reached today’s account backup limit"),
            QStringLiteral("Backup limit hit.\nTry again later.") },
        { Kind::tooLong, "tooLong", QStringLiteral("the recording is longer than the six-minute backup limit"),
            QStringLiteral("Too long.\nSix minutes max.") },
    };
    for (const Case& c : cases) {
        const std::exception_ptr error = backupError(c.kind);
        // reason() returns the short code, not the sentence kept in the row's reason field.
        EXPECT_STREQ(SpeechBackupError::reason(error), c.name);
        EXPECT_EQ(SpeechBackupError::message(error),
            QStringLiteral("The speech engine failed, and ") + c.reason
                + QStringLiteral(". Restarting the computer fixes the speech engine."));
        EXPECT_EQ(SpeechBackupError::shortMessage(error), c.shortText);
    }
}

// The code stays apart as "other", so logs could tell the two cases from each other, while both
// texts match those of unavailable.
TEST(SpeechBackupError, AnErrorOfAnotherTypeReadsAsUnavailable)
{
    for (const std::exception_ptr& other :
        { std::make_exception_ptr(Cancelled {}), std::make_exception_ptr(std::runtime_error("network")) }) {
        EXPECT_STREQ(SpeechBackupError::reason(other), "other");
        EXPECT_EQ(SpeechBackupError::shortMessage(other), QStringLiteral("Backup failed.\nTry again."));
        EXPECT_EQ(SpeechBackupError::message(other), SpeechBackupError::message(backupError(Kind::unavailable)));
    }
}

// A WAV whose one loud sample is `peak`.
QByteArray wavPeaking(qint16 peak)
{
    // A zeroed 44-byte header and 100 samples of 16 bits; the peak goes in at byte 100 of the
    // data, which is sample 50 counted from zero.
    QByteArray wav(44 + 200, '\0');
    qToLittleEndian<qint16>(peak, wav.data() + 44 + 100);
    return wav;
}

Kind refined(Kind kind, const QByteArray& wav)
{
    return SpeechBackupError::kindOf(SpeechBackupError::refinedForSilence(backupError(kind), wav));
}

TEST(SpeechBackupError, NoWordsFromASilentRecordingIsASilentMicrophone)
{
    // 1 % of full scale is 328; 2 % is 656.
    EXPECT_EQ(refined(Kind::noSpeech, wavPeaking(0)), Kind::silentMicrophone);
    // 600 is about 1.8 % of full scale and still silent, while 656 below is not, so the cut-off
    // lies above 600 and no higher than 656.
    EXPECT_EQ(refined(Kind::noSpeech, wavPeaking(600)), Kind::silentMicrophone);
    EXPECT_EQ(refined(Kind::noSpeech, wavPeaking(656)), Kind::noSpeech);
    // One byte is left after the 44-byte header, half a sample, so its high value counts for
    // nothing.
    EXPECT_EQ(refined(Kind::noSpeech, QByteArray(45, '\x7f')), Kind::silentMicrophone) << "no sample at all";
    // Silence explains missing words, not a limit or a failed connection, so these two kinds stay
    // as they are.
    EXPECT_EQ(refined(Kind::limited, wavPeaking(0)), Kind::limited);
    EXPECT_EQ(refined(Kind::unavailable, wavPeaking(0)), Kind::unavailable);
}

} // namespace
