#pragma once

#include "runtime/JsonValue.h"

#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

// The summary obtained for a note.
struct NoteSummary {
    struct Step {
        QString text;
        // Who is to do it.
        std::optional<QString> owner;

        bool operator==(const Step& other) const;
    };

    QString text;
    std::vector<Step> nextSteps;
    double createdAt = 0;
    // Name of the model that wrote it.
    QString model;

    Json toJson() const;
    // Throws JsonDecodingError.
    static NoteSummary fromJson(const JsonValue& value);

    bool operator==(const NoteSummary& other) const;
};

} // namespace cantomelle
