#pragma once

#include "livecleanup/cloud/ContextualEditingRequest.h"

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

} // namespace cantomelle
