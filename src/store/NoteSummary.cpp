/*
 * Converts a note's summary to JSON and back, and compares summaries. Each next step is nested as
 * an object of its own, written by the lambda in toJson() and read by decodeStep(), so a key
 * changed in one must change in the other.
 */
#include "store/NoteSummary.h"

#include "runtime/JsonCoding.h"
#include "runtime/Text.h"

namespace cantomelle {

namespace {

NoteSummary::Step decodeStep(const JsonValue& value)
{
    JsonObjectReader r(value);
    return { r.string("text"), r.optionalString("owner") };
}

} // namespace

bool NoteSummary::Step::operator==(const Step& other) const
{
    return textEquals(text, other.text) && textEquals(owner, other.owner);
}

Json NoteSummary::toJson() const
{
    const Json steps = jsonArray(nextSteps, [](const Step& step) {
        Json out = { { "text", step.text.toStdString() } };
        putOptional(out, "owner", step.owner);
        return out;
    });
    return { { "text", text.toStdString() }, { "nextSteps", steps }, { "createdAt", createdAt },
        { "model", model.toStdString() } };
}

NoteSummary NoteSummary::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return { r.string("text"), r.list<Step>("nextSteps", decodeStep), r.date("createdAt"), r.string("model") };
}

bool NoteSummary::operator==(const NoteSummary& other) const
{
    // The steps are compared by Step's own operator, so their texts go through textEquals() too;
    // their number and order must match.
    return textEquals(text, other.text) && nextSteps == other.nextSteps && createdAt == other.createdAt
        && textEquals(model, other.model);
}

} // namespace cantomelle
