#pragma once

#include "platform/LanguageModelError.h"
#include "runtime/CancelToken.h"
#include "runtime/Result.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace cantomelle {

enum class SamplingMode { greedy };

struct GenerationOptions {
    SamplingMode sampling = SamplingMode::greedy;
    // Absent: the model's own.
    std::optional<double> temperature;
    int maximumResponseTokens = 0;
};

// One conversation with the language model, steered by the instructions it was made with
// and without tools. Used on the main thread; a response suspends without blocking it.
class LanguageModelSession {
public:
    virtual ~LanguageModelSession() = default;

    // Loads the model and the instructions ahead of the first prompt, in the background;
    // returns at once and never fails.
    virtual void prewarm() = 0;

    // The reply to one prompt, or why there is none. Cancelling the token asks the model to
    // stop; a model that stops throws Cancelled, and one that cannot may still come back
    // later.
    virtual QCoro::Task<Result<QString, LanguageModelError>> respond(
        QString prompt, GenerationOptions options, CancelToken token)
        = 0;
};

} // namespace cantomelle
