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
    return {};
}

} // namespace cantomelle
