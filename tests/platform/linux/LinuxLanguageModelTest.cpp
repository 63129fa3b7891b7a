#include "platform/linux/LinuxLanguageModel.h"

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
    auto task = [&]() -> QCoro::Task<void> {
        reply.emplace(co_await session->respond(QStringLiteral("hello"), GenerationOptions{}, CancelToken{}));
    }();
    test::runUntilIdle();
    ASSERT_TRUE(reply);
    ASSERT_FALSE(reply->ok());
    EXPECT_EQ(reply->error(), LanguageModelError::assetsUnavailable());
}

} // namespace
