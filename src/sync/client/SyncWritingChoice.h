#pragma once

#include <QUuid>

#include <variant>

namespace cantomelle {

// The writing style the user picks in a writing-choice review.
struct SyncWritingChoice {
    // The synced record with this id.
    struct Cloud {
        QUuid recordID;
        bool operator==(const Cloud&) const = default;
    };
    // The unsent change of the record with this id.
    struct FailedDraft {
        QUuid recordID;
        bool operator==(const FailedDraft&) const = default;
    };
    // The style this device has now.
    struct Device {
        bool operator==(const Device&) const = default;
    };

    std::variant<Cloud, FailedDraft, Device> choice = Device {};

    static SyncWritingChoice cloud(const QUuid& recordID) { return { Cloud { recordID } }; }
    static SyncWritingChoice failedDraft(const QUuid& recordID) { return { FailedDraft { recordID } }; }
    static SyncWritingChoice device() { return { Device {} }; }

    bool operator==(const SyncWritingChoice&) const = default;
};

// Which style the device keeps when the user pauses library sync instead of choosing.
enum class SyncWritingPauseChoice { device, saved };

} // namespace cantomelle
