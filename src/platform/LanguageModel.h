#pragma once

#include "platform/LanguageModelSession.h"

#include <QString>

#include <memory>

namespace cantomelle {

// The on-device language model for general use, with guardrails that permit transforming
// the user's own content. Used on the main thread.
class LanguageModel {
public:
    virtual ~LanguageModel() = default;

    // Whether the model can answer now (it may be absent, switched off or still loading).
    virtual bool isAvailable() const = 0;

    // Whether the model handles text in this locale, a BCP 47 identifier.
    virtual bool supportsLocale(const QString& locale) const = 0;

    // A new session steered by the instructions, with no tools.
    virtual std::shared_ptr<LanguageModelSession> makeSession(const QString& instructions) = 0;
};

} // namespace cantomelle
