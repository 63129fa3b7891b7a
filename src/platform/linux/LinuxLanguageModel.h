#pragma once

#include "platform/LanguageModel.h"

namespace cantomelle {

// Linux has no on-device language model, so the model is never available and every
// dictation takes the rule path. No language is refused for its own sake: the answer that
// counts is that there is no model at all.
class LinuxLanguageModel final : public LanguageModel {
public:
    bool isAvailable() const override { return false; }
    bool supportsLocale(const QString&) const override { return true; }
    std::shared_ptr<LanguageModelSession> makeSession(const QString& instructions) override;
};

} // namespace cantomelle
