#pragma once

#include "runtime/Json.h"
#include "runtime/JsonValue.h"

#include <QUuid>

#include <compare>
#include <set>

namespace cantomelle {

// One source dictation at one content revision.
struct ContextSourceReference {
    QUuid recordID;
    QUuid revisionID;

    Json toJson() const;
    // Throws JsonDecodingError.
    static ContextSourceReference fromJson(const JsonValue& value);

    bool operator==(const ContextSourceReference&) const = default;
    // Any strict order, so that references fill a set.
    std::strong_ordering operator<=>(const ContextSourceReference& other) const;
};

using ContextSourceSet = std::set<ContextSourceReference>;

} // namespace cantomelle
