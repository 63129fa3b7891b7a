/*
 * Turns a disk failure into an exception whose message names the kind of failure and, where known,
 * its cause.
 */
#include "sync/engine/SyncDiskFailure.h"

#include <cstring>
#include <string>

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
    // Reached only by a value outside the listed kinds. Without a default case, compilers can warn
    // when a new kind isn't handled above.
    return "unknown";
}

namespace {

// The case, then what the system said or what was wrong, so that a log names the real cause.
std::string describe(const SyncDiskFailure& failure, const QString& cause)
{
    std::string text = caseName(failure.kind);
    // The code is explained only for system failures, and zero means there is none to explain. On
    // Linux, code 2 gives "system: No such file or directory".
    if (failure.kind == SyncDiskFailure::Kind::system && failure.code != 0)
        text += std::string(": ") + std::strerror(failure.code);
    if (!cause.isEmpty())
        text += ": " + cause.toStdString();
    return text;
}

} // namespace

// The base class is initialised before the members, so describe reads the cause before it is moved
// into m_cause.
SyncDiskFailureError::SyncDiskFailureError(SyncDiskFailure failure, QString cause)
    : std::runtime_error(describe(failure, cause)), m_failure(failure), m_cause(std::move(cause))
{
}

void failDisk(SyncDiskFailure::Kind kind, int code)
{
    throw SyncDiskFailureError({ kind, code });
}

} // namespace cantomelle
