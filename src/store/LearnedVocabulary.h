#pragma once

#include "runtime/JsonValue.h"
#include "store/WordEntry.h"

#include <vector>

namespace cantomelle {

// The content of the learned-spellings side file: the most recently learned first.
struct LearnedVocabulary {
    // 1 is the only version written and accepted (validatedLearnedWords checks it).
    qint64 version = 1;
    std::vector<WordEntry> words;

    Json toJson() const;
    // Both keys are required; throws JsonDecodingError.
    static LearnedVocabulary fromJson(const JsonValue& value);

    bool operator==(const LearnedVocabulary&) const = default;
};

} // namespace cantomelle
