#pragma once

#include "runtime/Json.h"
#include "runtime/JsonValue.h"
#include "setup/SetupFeature.h"
#include "setup/SetupMoment.h"
#include "setup/SetupPlace.h"

#include <QString>

#include <optional>
#include <set>

namespace cantomelle {

// The onboarding answers, kept across launches with the skipped pages and the page the guide
// last showed.
struct SetupAnswers {
    std::set<SetupPlace> places;
    // No screen changes these; a stored record may hold some.
    std::set<SetupMoment> moments;
    // The user's own choice only while `featuresChosen`.
    std::set<SetupFeature> features;
    bool featuresChosen = false;
    // Raw values of the pages left with Skip.
    std::set<QString> skipped;
    std::optional<QString> page;

    bool operator==(const SetupAnswers&) const = default;

    // The features the setup works with: the chosen ones, else those suggested.
    std::set<SetupFeature> effectiveFeatures() const;

    Json toJson() const;
    // Throws JsonDecodingError when a required key is missing, of the wrong type, or holds a
    // string that is not a raw value of its enumeration.
    static SetupAnswers fromJson(const JsonValue& json);
};

std::set<SetupFeature> suggestedSetupFeatures(const std::set<SetupPlace>& places, const std::set<SetupMoment>& moments);

} // namespace cantomelle
