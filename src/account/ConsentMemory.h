#pragma once

#include <QUuid>

#include <functional>
#include <optional>

namespace cantomelle {

class UserDefaults;

// Which sign-in the cloud-cleanup consent was last granted for, so that a restore at the next
// launch can send it again.
struct ConsentMemory {
    static inline const QString key = QStringLiteral("cloudCleanupConsentSession");

    struct Entry {
        QUuid accountID;
        QUuid sessionID;
        bool includesDictionary = false;

        // None unless all three keys are there with their types.
        static std::optional<Entry> decode(const QByteArray& data);
        QByteArray encode() const;

        bool operator==(const Entry& other) const = default;
    };

    // Over `defaults`, which outlives the memory.
    static ConsentMemory overDefaults(UserDefaults& defaults);
    // Answers nothing and keeps nothing.
    static ConsentMemory inert();

    std::function<std::optional<Entry>()> read;
    // None removes the entry.
    std::function<void(std::optional<Entry>)> write;
};

} // namespace cantomelle
