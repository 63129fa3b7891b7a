#pragma once

#include <QString>

#include <stdexcept>

namespace cantomelle {

// A failure of the sync state file.
struct SyncDiskFailure {
    enum class Kind {
        // A file-system call failed with `code` (errno).
        system,
        // The root given is not a local folder.
        invalidLocation,
        // No state.json yet.
        missing,
        // create found a state.json.
        alreadyExists,
        // The file or the encoding exceeds 128 MiB.
        tooLarge,
        // A file or folder fails the ownership, permission, type or link-count test.
        invalidFile,
        // The new file is in place but flushing its folder failed: possibly saved.
        commitUncertain,
        // state.json is there but does not decode, breaks its schema, names another account or
        // fails validation. It is never overwritten, so no retry can mend it.
        unreadable,
    };

    Kind kind = Kind::system;
    int code = 0;

    bool operator==(const SyncDiskFailure& other) const
    {
        return kind == other.kind && (kind != Kind::system || code == other.code);
    }
};

const char* caseName(SyncDiskFailure::Kind kind);

class SyncDiskFailureError : public std::runtime_error {
public:
    // `cause` says, for the log, why a file was unreadable; it never holds file content.
    explicit SyncDiskFailureError(SyncDiskFailure failure, QString cause = {});
    const SyncDiskFailure& failure() const { return m_failure; }
    const QString& cause() const { return m_cause; }

private:
    SyncDiskFailure m_failure;
    QString m_cause;
};

[[noreturn]] void failDisk(SyncDiskFailure::Kind kind, int code = 0);

} // namespace cantomelle
