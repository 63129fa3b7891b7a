/*
 * Turns the state of a contextual edit into the stable strings used to name it. `provenanceKey`
 * builds on `stateName` for every state but `edited`.
 */
#include "livecleanup/editor/ContextualEditingOutcome.h"

namespace cantomelle {

QString stateName(ContextualEditingOutcome::State state)
{
    using State = ContextualEditingOutcome::State;
    switch (state) {
    case State::edited:
        return QStringLiteral("edited");
    case State::notAuthorized:
        return QStringLiteral("notAuthorized");
    case State::invalidInput:
        return QStringLiteral("invalidInput");
    case State::invalidResponse:
        return QStringLiteral("invalidResponse");
    case State::busy:
        return QStringLiteral("busy");
    case State::failed:
        return QStringLiteral("failed");
    case State::cancelled:
        return QStringLiteral("cancelled");
    case State::timeout:
        return QStringLiteral("timeout");
    }
    // Only a value outside the enumeration gets here and yields an empty name.
    return {};
}

QString provenanceKey(ContextualEditingOutcome::State state, EditingLocation location)
{
    // The location counts only for an edit that succeeded. In every other state the original text
    // was kept, so a time-out reads "original:contextual:timeout" for either location.
    if (state == ContextualEditingOutcome::State::edited)
        return location == EditingLocation::cloud ? QStringLiteral("contextual:cloud:edited")
                                                  : QStringLiteral("contextual:onDevice:edited");
    return QStringLiteral("original:contextual:") + stateName(state);
}

} // namespace cantomelle
