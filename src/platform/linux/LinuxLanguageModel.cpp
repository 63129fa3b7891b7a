#include "platform/linux/LinuxLanguageModel.h"

namespace cantomelle {

namespace {

// Answers every prompt at once with the failure of a model whose assets are missing.
class LinuxLanguageModelSession final : public LanguageModelSession {
public:
    void prewarm() override { }

    QCoro::Task<Result<QString, LanguageModelError>> respond(QString, GenerationOptions, CancelToken) override
    {
        co_return failure(LanguageModelError::assetsUnavailable());
    }
};

} // namespace

std::shared_ptr<LanguageModelSession> LinuxLanguageModel::makeSession(const QString&)
{
    return std::make_shared<LinuxLanguageModelSession>();
}

} // namespace cantomelle
