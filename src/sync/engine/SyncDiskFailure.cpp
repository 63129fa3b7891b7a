#include "sync/engine/SyncDiskFailure.h"

namespace cantomelle {

const char* caseName(SyncDiskFailure::Kind kind)
{
    using K = SyncDiskFailure::Kind;
    switch (kind) {
    case K::system:
        return "system";
    case K::invalidLocation:
        return "invalidLocation";
    case K::missing:
        return "missing";
    case K::alreadyExists:
        return "alreadyExists";
    case K::tooLarge:
        return "tooLarge";
    case K::invalidFile:
        return "invalidFile";
    case K::commitUncertain:
        return "commitUncertain";
    case K::unreadable:
        return "unreadable";
    }
    return "unknown";
}

SyncDiskFailureError::SyncDiskFailureError(SyncDiskFailure failure, QString cause)
    : std::runtime_error(caseName(failure.kind)), m_failure(failure), m_cause(std::move(cause))
{
}

void failDisk(SyncDiskFailure::Kind kind, int code)
{
    throw SyncDiskFailureError({ kind, code });
}

} // namespace cantomelle
