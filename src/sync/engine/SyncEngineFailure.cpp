/*
 * Names engine failures for the exception's message, with "unknown" for a value outside the enum.
 */
#include "sync/engine/SyncEngineFailure.h"

namespace cantomelle {

const char* caseName(SyncEngineFailure failure)
{
    switch (failure) {
    case SyncEngineFailure::busy:
        return "busy";
    case SyncEngineFailure::sessionUnavailable:
        return "sessionUnavailable";
    }
    return "unknown";
}

} // namespace cantomelle
