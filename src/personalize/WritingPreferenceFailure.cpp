/*
 * Gives each writing preference exception its what() text, while the failure code or system error
 * stays available for callers to branch on.
 */
#include "personalize/WritingPreferenceFailure.h"

namespace cantomelle {

namespace {

const char* describe(WritingPreferenceFailure failure)
{
    switch (failure) {
    case WritingPreferenceFailure::unavailable: return "writing preference unavailable";
    case WritingPreferenceFailure::corrupt: return "writing preference corrupt";
    case WritingPreferenceFailure::staleRevision: return "writing preference changed meanwhile";
    case WritingPreferenceFailure::commitUncertain: return "writing preference change not confirmed";
    }
    // Reached only by a value outside the four enumerators, so what() still gets a valid string.
    return "";
}

} // namespace

WritingPreferenceError::WritingPreferenceError(WritingPreferenceFailure failure)
    : std::runtime_error(describe(failure)), m_failure(failure)
{
}

// The base class is initialised before the member, so the message is read before the error is
// moved away.
WritingPreferenceFolderError::WritingPreferenceFolderError(FileError error)
    : std::runtime_error(error.message().toStdString()), m_error(std::move(error))
{
}

} // namespace cantomelle
