/*
 * Converts the setup answers to and from JSON and works out which features to suggest from them.
 * Enumerations travel as arrays of raw values, and reading is strict about them: one unknown value
 * rejects the whole record. effectiveFeatures() is the point where the user's own choice and the
 * suggestion meet.
 */
#include "setup/SetupAnswers.h"

#include "runtime/JsonCoding.h"

namespace cantomelle {

namespace {

template <class E> Json rawValues(const std::set<E>& values)
{
    // A set iterates in sorted order without duplicates, so equal answers give equal arrays; an
    // empty set is written as an empty array and not left out.
    Json array = Json::array();
    for (E value : values)
        array.push_back(cantomelle::toJson(value));
    return array;
}

template <class E> std::set<E> readRawValues(const JsonObjectReader& reader, std::string_view key)
{
    std::set<E> values;
    for (const QString& raw : reader.strings(key)) {
        const auto value = fromRawValue<E>(QStringView(raw));
        // Throwing here, and not skipping the value, means that a record is read whole or not at
        // all.
        if (!value)
            throw unknownRawValueInKey(key);
        // A value repeated in the array collapses into one entry.
        values.insert(*value);
    }
    return values;
}

} // namespace

std::vector<SetupPlace> orderedSetupPlaces(const std::set<SetupPlace>& places)
{
    // The order is that of the enumeration's values, not the order in which the user ticked them.
    return { places.begin(), places.end() };
}

std::set<SetupFeature> suggestedSetupFeatures(const std::set<SetupPlace>& places, const std::set<SetupMoment>& moments)
{
    // These two are suggested whatever the answers, so the suggestion is never empty. Email alone
    // adds cleanup; notes alone adds both notes and cleanup, giving all four.
    std::set<SetupFeature> suggested { SetupFeature::dictation, SetupFeature::sync };
    // Unanswered moments, or rarely as the only one, do not suggest notes; rarely together with
    // another moment does.
    if (!moments.empty() && moments != std::set { SetupMoment::rarely })
        suggested.insert(SetupFeature::notes);
    if (places.contains(SetupPlace::notes))
        suggested.insert(SetupFeature::notes);
    if (places.contains(SetupPlace::email) || places.contains(SetupPlace::notes) || places.contains(SetupPlace::aiChats))
        suggested.insert(SetupFeature::cleanup);
    return suggested;
}

std::set<SetupFeature> SetupAnswers::effectiveFeatures() const
{
    // Until the user has chosen, the stored features are ignored; once chosen, even an empty set
    // stands.
    return featuresChosen ? features : suggestedSetupFeatures(places, moments);
}

Json SetupAnswers::toJson() const
{
    Json json = Json::object();
    json["places"] = rawValues(places);
    json["moments"] = rawValues(moments);
    json["features"] = rawValues(features);
    json["featuresChosen"] = featuresChosen;
    Json skippedPages = Json::array();
    for (const QString& name : skipped)
        skippedPages.push_back(name.toStdString());
    json["skipped"] = std::move(skippedPages);
    // The key is left out when there is no page, which matches the optional read in fromJson; the
    // other keys are written each time.
    if (page)
        json["page"] = page->toStdString();
    return json;
}

SetupAnswers SetupAnswers::fromJson(const JsonValue& json)
{
    const JsonObjectReader reader(json);
    SetupAnswers answers;
    answers.places = readRawValues<SetupPlace>(reader, "places");
    answers.moments = readRawValues<SetupMoment>(reader, "moments");
    answers.features = readRawValues<SetupFeature>(reader, "features");
    answers.featuresChosen = reader.boolean("featuresChosen");
    // Skipped names are kept as plain strings and not checked against the pages, so an unknown
    // name does not reject the record.
    for (const QString& name : reader.strings("skipped"))
        answers.skipped.insert(name);
    answers.page = reader.optionalString("page");
    return answers;
}

} // namespace cantomelle
