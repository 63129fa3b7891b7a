#pragma once

#include "runtime/Json.h"
#include "runtime/Result.h"
#include "store/WordEntry.h"

#include <QString>

#include <vector>

namespace cantomelle {

// The user's dictionary words as they travel with a cloud edit: spoken and written forms,
// carried exactly as the words hold them.
struct ContextualDictionary {
    struct Entry {
        QString alias;
        QString preferred;

        bool operator==(const Entry&) const = default;
    };

    // Why a word list cannot travel; nothing of it is sent then.
    struct ValidationError {
        enum class Kind { invalidEntry, tooManyEntries, tooLarge };
        Kind kind;
        // The word's position, for `invalidEntry`.
        int index = 0;

        bool operator==(const ValidationError&) const = default;
    };

    static constexpr qsizetype maxEntries = 256;
    // UTF-8 bytes of one form, and of all forms together.
    static constexpr qsizetype maxFormBytes = 256;
    static constexpr qsizetype maxTotalBytes = 16'384;

    std::vector<Entry> entries;

    // The spoken and written forms of `words`, in order, or the first rule they break.
    static Result<ContextualDictionary, ValidationError> validated(const std::vector<WordEntry>& words);
    // What a request carries when the route leaves the user's words out.
    static const ContextualDictionary& empty();

    // A bare array of {"alias", "preferred"} objects.
    Json toJson() const;
};

} // namespace cantomelle
