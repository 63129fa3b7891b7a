/*
 * Gives each failure kind a fixed name that matches its enumerator.
 */
#include "livecleanup/cloud/NotesAIError.h"

namespace cantomelle {

const char* notesAIErrorName(NotesAIError::Kind kind)
{
    switch (kind) {
    case NotesAIError::Kind::signedOut:
        return "signedOut";
    case NotesAIError::Kind::signInAgain:
        return "signInAgain";
    case NotesAIError::Kind::needsConsent:
        return "needsConsent";
    case NotesAIError::Kind::limit:
        return "limit";
    case NotesAIError::Kind::offline:
        return "offline";
    case NotesAIError::Kind::tooLong:
        return "tooLong";
    case NotesAIError::Kind::empty:
        return "empty";
    case NotesAIError::Kind::unavailable:
        return "unavailable";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new kind lacks a name.
    return "unavailable";
}

} // namespace cantomelle
