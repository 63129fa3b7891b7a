/*
 * Checks the rules of NoteTranscriber against a fake engine that reports what the test tells it to
 * and counts its starts, finishes and cancels. A transcriber is prepared, then analyses an input
 * stream, and is then finished or cancelled; the tests also try these steps in the wrong order.
 * Final results and failures arrive through callbacks and are kept in two lists, while errors of
 * the calls themselves are caught by thrownBy.
 */
#include "notecapture/NoteTranscriber.h"

#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/platform/FakeSpeechEngines.h"

#include <gtest/gtest.h>

#include <vector>

namespace cantomelle {
namespace {

using Failure = NoteTranscriber::Failure;

struct Result {
    NoteTimeRange range;
    QString text;
};

// The main thread's own turns only: the fake engine has no thread.
class NoteTranscriberTest : public test::ManualClockTest {
protected:
    // Each call gives a new transcriber from the same engine. The clock is moved by zero after the
    // start is under way, so no test time passes.
    std::shared_ptr<NoteTranscriber> prepared()
    {
        auto starting = NoteTranscriber::start(engine.source(), QLocale(QStringLiteral("en_US")));
        clock.advance(Seconds{0});
        return test::waitFor(starting);
    }

    // The callbacks write into the fixture, so it must outlive the transcriber's work.
    QCoro::Task<void> analyze(NoteTranscriber& transcriber)
    {
        return transcriber.analyze(
            input, [this](NoteTimeRange range, QString text) { results.push_back({range, text}); },
            [this](std::exception_ptr error) { failures.push_back(error); });
    }

    // The tests reach the running transcription through this source, to report results and read
    // its counters.
    test::FakeLiveTranscriberSource engine;
    AnalyzerInputStream input;
    std::vector<Result> results;
    std::vector<std::exception_ptr> failures;
};

// Nothing means that the task ended without an error. An exception of another type is not caught
// here and fails the test.
template <class E, class Task>
std::optional<E> thrownBy(Task&& task)
{
    try {
        test::waitFor(std::forward<Task>(task));
    } catch (const E& error) {
        return error;
    }
    return std::nullopt;
}

struct RefusalCase {
    const char* name;
    LiveTranscriptionUnavailable reason;
    std::optional<Failure> failure; // nothing: the engine's own error 210
};

class NoteTranscriberRefusals : public test::ManualClockTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(NoteTranscriberRefusals, anEngineThatCannotServeTheNoteIsATypedFailure)
{
    test::FakeLiveTranscriberSource engine;
    engine.refusal = GetParam().reason;
    // Everything the fake needs is set before the start, because the refusal is read when the
    // engine is asked for a transcription.
    auto starting = NoteTranscriber::start(engine.source(), QLocale(QStringLiteral("fr_FR")));
    clock.advance(Seconds{0});
    try {
        test::waitFor(starting);
        // A start that succeeds in spite of the refusal must not pass quietly.
        FAIL() << "prepared";
    } catch (const NoteTranscriber::Error& error) {
        // Compared as an optional, so a typed failure in the case that expects the engine's own
        // error fails too.
        EXPECT_EQ(std::optional(error.kind()), GetParam().failure);
    } catch (const SpeechEngineError& error) {
        // The engine's error comes through unchanged, with its domain and code, and only in the
        // case that names no failure.
        EXPECT_EQ(GetParam().failure, std::nullopt);
        EXPECT_EQ(error.domain, QStringLiteral("EARErrorDomain"));
        EXPECT_EQ(error.code, 210);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, NoteTranscriberRefusals,
    ::testing::Values(RefusalCase{"language", LiveTranscriptionUnavailable::language, Failure::unavailable},
                      RefusalCase{"modelNotInstalled", LiveTranscriptionUnavailable::modelNotInstalled,
                                  Failure::modelNotInstalled},
                      RefusalCase{"format", LiveTranscriptionUnavailable::format, Failure::unsupportedAudio},
                      RefusalCase{"modelWillNotLoad", LiveTranscriptionUnavailable::failed, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoteTranscriberTest, anEngineFormatItCannotFeedIsRefusedAndTheEngineCancelled)
{
    // Float samples in place of 16-bit ones. The engine itself starts, and it is the transcriber
    // that refuses the format.
    engine.transcription = std::make_shared<test::FakeLiveTranscription>(AudioFormat{AudioSampleType::float32, 16000, 1, false});
    auto starting = NoteTranscriber::start(engine.source(), QLocale());
    clock.advance(Seconds{0});
    const auto failure = thrownBy<NoteTranscriber::Error>(std::move(starting));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), Failure::unsupportedAudio);
    // The engine had already been started for this note, so the refusal must also cancel it, and
    // once is enough.
    EXPECT_EQ(engine.transcription->cancels, 1);
}

TEST_F(NoteTranscriberTest, usableFormatsAreMonoSixteenBitAtAWholeRate)
{
    // 1,000 and 192,000 are both accepted. Each refusal below breaks one rule: a broken rate, two
    // channels, float samples.
    EXPECT_TRUE(NoteTranscriber::isUsableFormat(AudioFormat{AudioSampleType::int16, 1000, 1, true}));
    EXPECT_TRUE(NoteTranscriber::isUsableFormat(AudioFormat{AudioSampleType::int16, 192000, 1, true}));
    EXPECT_FALSE(NoteTranscriber::isUsableFormat(AudioFormat{AudioSampleType::int16, 44100.5, 1, true}));
    EXPECT_FALSE(NoteTranscriber::isUsableFormat(AudioFormat{AudioSampleType::int16, 16000, 2, true}));
    EXPECT_FALSE(NoteTranscriber::isUsableFormat(AudioFormat{AudioSampleType::float32, 16000, 1, false}));
}

TEST_F(NoteTranscriberTest, finalResultsArriveAndTheFinishWaitsForTheLast)
{
    auto transcriber = prepared();
    test::waitFor(analyze(*transcriber));
    EXPECT_EQ(engine.transcription->starts, 1);
    // The engine reports a start and an end in seconds, and the last value marks the result as
    // final.
    engine.transcription->report({QStringLiteral("Go forward."), 1.5, 2.5, true});
    engine.transcription->report({QStringLiteral("Ten meters."), 3.0, 4.0, true});
    // The engine ends its pieces at once; the finish returns after both are delivered.
    test::waitFor(transcriber->finish());
    EXPECT_EQ(engine.transcription->finishes, 1);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].text, QStringLiteral("Ten meters."));
    // A NoteTimeRange holds a length and not an end: 3.0 to 4.0 becomes a start of 3.0 and a
    // length of 1.0.
    EXPECT_EQ(results[1].range, (NoteTimeRange{3.0, 1.0}));
    EXPECT_TRUE(failures.empty());
    // Finished: neither a second finish nor another analysis.
    EXPECT_TRUE(thrownBy<Cancelled>(transcriber->finish()));
    const auto again = thrownBy<NoteTranscriber::Error>(analyze(*transcriber));
    ASSERT_TRUE(again);
    // A finished transcriber gives the same failure as a running one, so each transcriber serves
    // one analysis.
    EXPECT_EQ(again->kind(), Failure::alreadyStarted);
}

TEST_F(NoteTranscriberTest, aVolatileResultLiveIsReportedOnceAndCancels)
{
    auto transcriber = prepared();
    test::waitFor(analyze(*transcriber));
    // Not final, which a note does not accept: text that may still change must not be written down
    // as a result.
    engine.transcription->report({QStringLiteral("go"), 0, 0.3, false});
    // Comes after the failure, so it is neither delivered nor reported as a second failure.
    engine.transcription->report({QStringLiteral("Go forward."), 0, 1, true});
    test::runUntilIdle();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THROW(std::rethrow_exception(failures[0]), NoteTranscriber::Error);
    EXPECT_TRUE(results.empty());
    // At least one, as the cancel may reach the engine more than once.
    EXPECT_GE(engine.transcription->cancels, 1);
    EXPECT_TRUE(thrownBy<Cancelled>(transcriber->finish()));
}

TEST_F(NoteTranscriberTest, aResultHandlerThatThrowsEndsTheTranscriber)
{
    auto transcriber = prepared();
    // The handler's own exception is passed on to the failure callback with its type kept, so the
    // caller can tell it from a fault of the engine.
    auto analyzing = transcriber->analyze(
        input, [](NoteTimeRange, QString) { throw std::runtime_error("checkpoint failed"); },
        [this](std::exception_ptr error) { failures.push_back(error); });
    test::waitFor(analyzing);
    engine.transcription->report({QStringLiteral("Go forward."), 0, 1, true});
    test::runUntilIdle();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THROW(std::rethrow_exception(failures[0]), std::runtime_error);
}

TEST_F(NoteTranscriberTest, finishBeforeAnalysisOrACancelDuringItIsACancellation)
{
    auto transcriber = prepared();
    // There is no analysis to finish, so this is a cancellation and not a success without results.
    EXPECT_TRUE(thrownBy<Cancelled>(transcriber->finish()));

    auto other = prepared();
    test::waitFor(analyze(*other));
    // Leaves the engine's finish without an error to throw, so that the Cancelled below can come
    // only from the cancel.
    engine.transcription->finishFails.reset();
    // Not waited for yet: the cancel must arrive while the finish is still open, and the finish
    // then ends as Cancelled.
    auto finishing = other->finish();
    auto cancelling = other->cancel();
    EXPECT_TRUE(thrownBy<Cancelled>(std::move(finishing)));
    test::waitFor(cancelling);
    // A cancel that was asked for is not a failure, so the callback stays silent.
    EXPECT_TRUE(failures.empty());
}

TEST_F(NoteTranscriberTest, aCancelledTranscriberNeitherAnalysesNorReadsAFile)
{
    auto transcriber = prepared();
    test::waitFor(transcriber->cancel());
    // Cancelling again is allowed and does nothing harmful to the state checked below.
    test::waitFor(transcriber->cancel());
    const auto analysis = thrownBy<NoteTranscriber::Error>(analyze(*transcriber));
    ASSERT_TRUE(analysis);
    EXPECT_EQ(analysis->kind(), Failure::alreadyStarted);
    // The opener, path and handler are all empty, so the refusal has to come before any of them is
    // used.
    const auto file = thrownBy<NoteTranscriber::Error>(transcriber->transcribeFile({}, {}, {}));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->kind(), Failure::alreadyStarted);
}

} // namespace
} // namespace cantomelle
