/*
 * Shows that the Linux language model answers a request with an error and that a dictation still
 * comes out corrected by rules. The first test asks the model directly; the second puts the same
 * model beneath DictationCleaner and expects cleaned text with a state that reports the model as
 * unavailable. Results arrive through the event loop, so each test runs it until idle before
 * looking at them.
 */
#include "platform/linux/LinuxLanguageModel.h"
#include "cleanup/DictationCleaner.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

TEST(LinuxLanguageModelTest, HasNoModelToAnswer)
{
    LinuxLanguageModel model;
    EXPECT_FALSE(model.isAvailable());
    EXPECT_TRUE(model.supportsLocale(QStringLiteral("en-US"))) << "no language is refused for its own sake";

    const std::shared_ptr<LanguageModelSession> session = model.makeSession(QStringLiteral("Edit this."));
    session->prewarm();
    std::optional<Result<QString, LanguageModelError>> reply;
    auto task = test::awaitInto(session->respond(QStringLiteral("hello"), GenerationOptions {}, CancelToken {}), reply);
    test::runUntilIdle();
    ASSERT_TRUE(reply);
    // Ends the test on failure, as error() below is meaningful only for a reply that failed.
    ASSERT_FALSE(reply->ok());
    EXPECT_EQ(reply->error(), LanguageModelError::assetsUnavailable());
}

TEST(LinuxLanguageModelTest, DictationsTakeTheRulePath)
{
    LinuxLanguageModel model;
    DictationCleaner cleaner(model);
    cleaner.prewarm(CleanupStyle::light, QStringLiteral("en-US"), false);
    EXPECT_FALSE(cleaner.hasPrepared());
    std::optional<CleanupOutcome> outcome;
    auto task = test::awaitInto(cleaner.run(QStringLiteral("um so. they is ready"), CleanupStyle::light,
                                    QStringLiteral("en-US"), Seconds { 4 }, std::nullopt, CancelToken {}),
        outcome);
    test::runUntilIdle();
    ASSERT_TRUE(outcome);
    // The filler um goes, "so." becomes an opening "So," and "they is" becomes "they are".
    EXPECT_EQ(outcome->text, QStringLiteral("So, they are ready"));
    EXPECT_EQ(outcome->state, QStringLiteral("unavailable"));
    EXPECT_EQ(outcome->historyLabel(), QStringLiteral("Basic cleanup · AI unavailable"));
}

} // namespace
