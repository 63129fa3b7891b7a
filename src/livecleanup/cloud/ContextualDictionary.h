#pragma once

#include "runtime/Json.h"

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

    std::vector<Entry> entries;

    // A bare array of {"alias", "preferred"} objects.
    Json toJson() const;
};

} // namespace cantomelle
