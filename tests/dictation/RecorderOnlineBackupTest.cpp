/*
 * Checks what happens when a stopped dictation is handed to the online backup because the speech
 * engine gave no final answer. The backup closure is replaced by one that records each request and
 * leaves its answer open, so a test decides when words or an error arrive, even after a cancel.
 * Most tests reach that point through dictateIntoTheBackup and then look at the inserted text, the
 * recorder's state and the log. Two tables cover how failures are shown and what happens when
 * consent or the route goes away just before the request.
 */
#include "StopSideFixture.h"

#include "dictation/backup/SpeechBackupError.h"
#include "support/Warnings.h"
#include "support/net/SecretScan.h"
#include "support/platform/AudioSamples.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;
using Kind = SpeechBackupError::Kind;

// Compared with the state exactly; the late-change test also uses it to recognise the moment the
// backup takes over.
const QString kUsingBackup = QStringLiteral("The speech engine failed. Using your online backup…");

// The backup transcription answers when the test says, with words or an error.
class RecorderOnlineBackupTest : public StopSideTest {
protected:
    // Keeps what a request was given, along with the open answer. The token stays here so that a
    // test can see a cancel reach the call.
    struct Call {
        QByteArray wav;
        QString locale;
        QStringList hints;
        CancelToken token;
        OneShot<QString> answer;
    };

    void SetUp() override
    {
        StopSideTest::SetUp();
        // Replaced after the base SetUp, because the recorder whose closures are changed exists
        // only from then on.
        recorder->closures().speechBackup = [this](QByteArray wav, QString locale, QStringList hints, CancelToken token) {
            calls.push_back({ std::move(wav), std::move(locale), std::move(hints), token, OneShot<QString>() });
            // The answer is handed over as a copy that shares its result with the one kept in
            // `calls`, so completing the kept one wakes the waiting task.
            return answerOf(calls.back().answer, std::move(token));
        };
    }

    // Takes both arguments by value, so the coroutine owns them. A reference into `calls` could
    // dangle when a second request makes the vector grow.
    static QCoro::Task<QString> answerOf(OneShot<QString> answer, CancelToken token)
    {
        // The registration has to live across the wait; it is what lets a cancelled token end it.
        const CancelRegistration registration = answer.cancelOn(token);
        co_return co_await answer;
    }

    // A dictation whose engine never answers, stopped after `seconds`, handed to the backup.
    void dictateIntoTheBackup(double seconds = 1.0, bool silent = false)
    {
        // Consent comes before listening, since the backup records only if it was switched on when
        // the microphone opened.
        allowBackup();
        listen();
        const auto buffer = silent ? constantBuffer(hardware.script.inputFormat, 1024, 0.0) : speechBuffer();
        // Sixteen buffers of 1024 frames make 16384 frames, a little over one second at 16 kHz.
        // The amount is the same whatever `seconds` says, which moves only the clock.
        for (int i = 0; i < 16; ++i)
            microphone().deliver(*buffer);
        clock.advance(Seconds(seconds));
        recorder->toggle();
        clock.advance(0.3s);
    }

    // Fails the latest request, so there must be at least one; the tests assert that first.
    void fail(Kind kind) { calls.back().answer.fail(std::make_exception_ptr(SpeechBackupError(kind))); }

    std::vector<Call> calls;
    CapturedLog log;
};

TEST_F(RecorderOnlineBackupTest, TheBackupsWordsAreTypedAndKept)
{
    recorder->setSpeechFailure(QStringLiteral("Speech failed.\nRestart this computer."));
    dictateIntoTheBackup();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(recorder->state(), kUsingBackup);
    EXPECT_TRUE(recorder->busy());
    EXPECT_FALSE(recorder->recording());
    EXPECT_FALSE(recorder->speechFailure()) << "an older notice goes when the backup starts";
    EXPECT_EQ(calls[0].locale, QStringLiteral("en-US"));
    // A WAV header of 44 bytes and one second of 16-bit mono sound at 16 kHz: 16000 × 2 = 32000.
    // The 16384 frames delivered come to 32768 bytes, which clears the bound.
    EXPECT_GE(calls[0].wav.size(), 44 + 32000);

    calls[0].answer.complete(QStringLiteral("go forward ten meters"));
    pumpUntil([this] { return !recorder->busy(); });
    EXPECT_EQ(inserted(), QStringLiteral("go forward ten meters"));
    ASSERT_TRUE(historyEntry());
    EXPECT_EQ(historyEntry()->text, QStringLiteral("go forward ten meters"));
    EXPECT_FALSE(recorder->speechFailure());
}

TEST_F(RecorderOnlineBackupTest, TheStartLogsTheWholeSecondsRecorded)
{
    // 12.9 seconds must be logged as 12: the fraction is cut off, not rounded up to 13.
    dictateIntoTheBackup(12.9);
    ASSERT_EQ(calls.size(), 1u);
    // The list's `contains` compares whole messages, so a line ending in 12.9 would not pass.
    EXPECT_TRUE(log.messages().filter(QStringLiteral("Speech backup started seconds=")).contains(
        QStringLiteral("org.cantomelle.Cantomelle.recognition Speech backup started seconds=12")))
        << log.messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(RecorderOnlineBackupTest, ACancelStopsTheCallAndDropsItsLateWords)
{
    dictateIntoTheBackup();
    ASSERT_EQ(calls.size(), 1u);
    recorder->cancel(QStringLiteral("Cancelled"));
    EXPECT_TRUE(calls[0].token.isCancelled()) << "the upload stops at once";
    // Answers after the cancel, as a reply already on its way would; the words must go nowhere.
    calls[0].answer.complete(QStringLiteral("late words"));
    runUntilIdle();
    EXPECT_TRUE(insertions.empty());
    EXPECT_EQ(recorder->state(), QStringLiteral("Cancelled"));
    EXPECT_FALSE(recorder->speechFailure());
}

TEST_F(RecorderOnlineBackupTest, ANewerDictationTakesNoLateWordsOrFailureOfAnOlderBackup)
{
    dictateIntoTheBackup();
    ASSERT_EQ(calls.size(), 1u);
    // Saved because the second dictation replaces `id`, and the test must show that the two
    // differ.
    const QUuid first = id;
    recorder->cancel(QStringLiteral("Cancelled"));
    dictateIntoTheBackup();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(id, first);
    // The older request answers while the newer one is still waiting. Nothing may be typed, and
    // the state must stay with the newer dictation.
    calls[0].answer.complete(QStringLiteral("old words"));
    runUntilIdle();
    EXPECT_TRUE(insertions.empty());
    EXPECT_EQ(recorder->state(), kUsingBackup);
    calls[1].answer.complete(QStringLiteral("new words"));
    pumpUntil([this] { return !recorder->busy(); });
    EXPECT_EQ(inserted(), QStringLiteral("new words"));
}

// `kind` is the error the request fails with and `shown` the one the user and the log must get.
// They differ in one row: no words from silent sound is reported as a silent microphone.
struct FailureCase {
    const char* name;
    Kind kind;
    bool silent;
    Kind shown;
};

class RecorderBackupFailureTest : public RecorderOnlineBackupTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(RecorderBackupFailureTest, ShowsTheFailureAndLogsItsFigures)
{
    const FailureCase& c = GetParam();
    const ExpectWarning logged(QStringLiteral("Speech backup failed"));
    dictateIntoTheBackup(1.0, c.silent);
    ASSERT_EQ(calls.size(), 1u);
    fail(c.kind);
    runUntilIdle();
    const std::exception_ptr shown = std::make_exception_ptr(SpeechBackupError(c.shown));
    EXPECT_FALSE(recorder->busy());
    EXPECT_EQ(recorder->state(), SpeechBackupError::message(shown));
    EXPECT_EQ(recorder->speechFailure(), SpeechBackupError::shortMessage(shown));
    EXPECT_FALSE(recorder->captureID());
    EXPECT_FALSE(recorder->destination().target());
    EXPECT_FALSE(recorder->session().pendingResult());
    EXPECT_FALSE(recorder->needsCopyPopup()) << "no partial text to copy";
    EXPECT_TRUE(insertions.empty());
    // Size and peak are worked out from the very recording the request received, so the logged
    // figures must describe what was sent.
    const QString line = QStringLiteral("Speech backup failed reason=%1 bytes=%2 peak=%3")
                             .arg(QString::fromUtf8(SpeechBackupError::name(c.shown)))
                             .arg(calls[0].wav.size())
                             .arg(BackupAudio::peakPercent(calls[0].wav));
    EXPECT_EQ(log.messages().filter(line).size(), 1) << log.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(receiptField("deliveryOutcome"), QStringLiteral("notAttempted"));
}

INSTANTIATE_TEST_SUITE_P(Table, RecorderBackupFailureTest,
    ::testing::Values(FailureCase { "no_words_from_speech", Kind::noSpeech, false, Kind::noSpeech },
        FailureCase { "no_words_from_silence", Kind::noSpeech, true, Kind::silentMicrophone },
        FailureCase { "silence_does_not_change_another_case", Kind::keyRejected, true, Kind::keyRejected },
        FailureCase { "limited", Kind::limited, false, Kind::limited }),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(RecorderOnlineBackupTest, AFailureWithPartialWordsOffersThemForCopying)
{
    const ExpectWarning logged(QStringLiteral("Speech backup failed"));
    allowBackup();
    listen();
    // The engine hears some words before the stop, so the failure has text to offer. That sets
    // this test apart from the table above, where no copy popup may appear.
    speakForASecond();
    hear(QStringLiteral("partial words"));
    recorder->toggle();
    clock.advance(3s);
    ASSERT_EQ(calls.size(), 1u);
    fail(Kind::unavailable);
    runUntilIdle();
    EXPECT_TRUE(recorder->needsCopyPopup());
    EXPECT_EQ(recorder->recoveryText(), QStringLiteral("partial words"));
    EXPECT_EQ(recorder->speechFailure(), QStringLiteral("Backup failed.\nTry again."));
}

// The change takes the base fixture because the table's own class is declared further down; the
// rows cast back to it.
struct LateChange {
    const char* name;
    // Done once the backup has taken the dictation, before its request.
    void (*change)(RecorderOnlineBackupTest& test);
    QString shortText;
    const char* reason;
};

// These are public because the table's lambdas call them from outside the class.
class RecorderBackupLateChangeTest : public RecorderOnlineBackupTest, public ::testing::WithParamInterface<LateChange> {
public:
    void turnOff() { defaults->setBoolean(Recorder::speechBackupEnabledKey, false); }
    void loseTheRoute() { backupRouteReady = false; }
};

TEST_P(RecorderBackupLateChangeTest, SendsNothingAndSaysWhy)
{
    const LateChange& c = GetParam();
    const ExpectWarning logged(QStringLiteral("Speech backup failed"));
    // Ends the connection when the test body returns. The recorder lives on until TearDown, and a
    // signal sent then would otherwise reach a lambda whose captured locals are gone.
    QObject context;
    bool changed = false;
    QObject::connect(recorder.get(), &Recorder::changed, &context, [&] {
        // The exchange lets the change happen once, at the first signal that shows the backup
        // state. It runs inside that signal, before the request is made, so consent and route must
        // be checked again after the state is set.
        if (recorder->state() == kUsingBackup && !std::exchange(changed, true))
            c.change(*this);
    });
    dictateIntoTheBackup();
    runUntilIdle();
    EXPECT_TRUE(changed);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(recorder->busy());
    EXPECT_EQ(recorder->speechFailure(), c.shortText);
    EXPECT_EQ(log.messages().filter(QString::fromUtf8(c.reason)).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, RecorderBackupLateChangeTest,
    ::testing::Values(LateChange { "switched_off", [](RecorderOnlineBackupTest& t) {
                                      // The cast holds because the tests of this table run on
                                      // RecorderBackupLateChangeTest, which derives from the
                                      // parameter's type.
                                      static_cast<RecorderBackupLateChangeTest&>(t).turnOff();
                                  },
                          QStringLiteral("Backup is off.\nAllow in Settings"), "reason=consentRequired" },
        LateChange { "route_not_ready", [](RecorderOnlineBackupTest& t) {
                        static_cast<RecorderBackupLateChangeTest&>(t).loseTheRoute();
                    },
            QStringLiteral("Backup failed.\nTry again."), "reason=unavailable" }),
    [](const ::testing::TestParamInfo<LateChange>& info) { return std::string(info.param.name); });

} // namespace
} // namespace cantomelle::test
