#pragma once

#include "livecleanup/cloud/ContextualEditingRequest.h"
#include "livecleanup/cloud/EditingLocation.h"

#include <QString>

namespace cantomelle {

// What became of one contextual edit. `text` is the edited text for `edited` and the
// request's original in every other state, so a caller can always deliver it.
struct ContextualEditingOutcome {
    enum class State { edited, notAuthorized, invalidInput, invalidResponse, busy, failed, cancelled, timeout };

    ContextualEditingRequest request;
    QString text;
    State state = State::edited;
};

// The case name: "edited", "notAuthorized", … "timeout".
QString stateName(ContextualEditingOutcome::State state);
// How the history names an edit of an editor at `location`: "contextual:cloud:edited",
// "contextual:onDevice:edited", or "original:contextual:" and the state.
QString provenanceKey(ContextualEditingOutcome::State state, EditingLocation location);

} // namespace cantomelle
