/*
 * Pins the exact sentence shown for a speech engine error and whether the error calls for a
 * restart. Both answers come from the pair of error domain and code, so each row of the table
 * gives one pair with its two expected answers. The sentences are compared whole, so a change of
 * wording has to be made here as well.
 */
#include "dictation/SpeechFailureText.h"
#include "platform/LiveTranscription.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

const QString engineStuck = QStringLiteral(
    "The speech engine is off or stuck. Check that the package pocketsphinx-en-us is installed. If it is, "
    "restart the computer, then try again.");
const QString filesMissing = QStringLiteral("The speech model is missing. Install the package pocketsphinx-en-us.");
const QString noSpeech = QStringLiteral("No speech detected. Check your microphone input and try again.");
const QString engineBroken = QStringLiteral(
    "The speech engine stopped working on this computer. To fix it, restart the computer, then try again.");
const QString general = QStringLiteral(
    "Speech recognition stopped. Try again. If it continues, check that the package pocketsphinx-en-us is installed.");

struct SpeechFailureCase {
    QString domain;
    qint64 code;
    QString sentence;
    // True in the rows whose sentence tells the user to restart the computer, and false for
    // missing files, silence and the general sentence.
    bool needsRestart;
};

class SpeechFailureTextTest : public ::testing::TestWithParam<SpeechFailureCase> { };

TEST_P(SpeechFailureTextTest, SentenceAndRestartNoticeFollowTheDomainAndCode)
{
    const auto& c = GetParam();
    // The description appears in none of the expected sentences, which shows that an engine's own
    // wording doesn't reach the user.
    const SpeechEngineError error(c.domain, c.code, QStringLiteral("described"));
    EXPECT_EQ(speechFailureMessage(error), c.sentence);
    EXPECT_EQ(speechEngineNeedsRestart(error), c.needsRestart);
}

// The same number means different things in different domains: 201 is a stuck engine in lsrDomain
// but gives the general sentence in assistantDomain, and 1101 is the other way round. A lookup by
// code alone would fail these rows.
INSTANTIATE_TEST_SUITE_P(Errors, SpeechFailureTextTest,
    ::testing::Values(SpeechFailureCase { SpeechEngineError::lsrDomain, 201, engineStuck, true },
        SpeechFailureCase { SpeechEngineError::lsrDomain, 102, filesMissing, false },
        // 1110 counts only for the assistant's domain.
        SpeechFailureCase { SpeechEngineError::lsrDomain, 1110, general, false },
        SpeechFailureCase { SpeechEngineError::lsrDomain, 1101, general, false },
        SpeechFailureCase { SpeechEngineError::assistantDomain, 1110, noSpeech, false },
        SpeechFailureCase { SpeechEngineError::assistantDomain, 1101, engineBroken, true },
        SpeechFailureCase { SpeechEngineError::assistantDomain, 1107, engineBroken, true },
        SpeechFailureCase { SpeechEngineError::assistantDomain, 201, general, false },
        SpeechFailureCase { QStringLiteral("NSOSStatusErrorDomain"), 201, general, false },
        // Domains compare as exact strings.
        SpeechFailureCase { QStringLiteral("klsrerrordomain"), 201, general, false }));

TEST(SpeechRestartNotice, BreaksAfterTheFirstSentence)
{
    EXPECT_EQ(speechRestartNotice(), QStringLiteral("Speech failed.\nRestart this computer."));
}

} // namespace
