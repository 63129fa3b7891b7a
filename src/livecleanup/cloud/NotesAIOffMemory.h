#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace cantomelle {

class UserDefaults;

// Remembers, across launches, the sign-in session for which the user turned notes AI off.
struct NotesAIOffMemory {
    struct Entry {
        QUuid accountID;
        QUuid sessionID;

        bool operator==(const Entry&) const = default;
    };

    std::function<std::optional<Entry>()> read;
    // None forgets the entry.
    std::function<void(const std::optional<Entry>&)> write;

    static inline const QString defaultsKey = QStringLiteral("notesAIOffPendingSession");

    // The entry as JSON data under `key`; a value that does not decode reads as none and stays.
    static NotesAIOffMemory overDefaults(UserDefaults& defaults, const QString& key = defaultsKey);
    static std::optional<Entry> readDefaults(const UserDefaults& defaults, const QString& key);
    static void writeDefaults(UserDefaults& defaults, const QString& key, const std::optional<Entry>& entry);
};

} // namespace cantomelle
