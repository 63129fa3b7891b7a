#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <functional>
#include <vector>

namespace cantomelle {

class UserDefaults;

// Remembers, across launches and sign-ins, the accounts for which the user turned notes AI
// off, until turning it on again succeeds. An account counts as off whatever session it signs
// in with, so an off the backend never heard cannot be lost to a new sign-in.
struct NotesAIOffMemory {
    struct Entry {
        QUuid accountID;
        // The session it was turned off in; kept for the record, never matched.
        QUuid sessionID;

        bool operator==(const Entry&) const = default;
    };

    // One entry per account, in the order they were written.
    std::function<std::vector<Entry>()> read;
    // An empty list forgets them all.
    std::function<void(const std::vector<Entry>&)> write;

    bool isOff(const QUuid& accountID) const;
    // Replaces the account's entry.
    void remember(const Entry& entry) const;
    void forget(const QUuid& accountID) const;

    static inline const QString defaultsKey = QStringLiteral("notesAIOffPendingSession");

    // The entries as JSON data under `key`: an array of objects, where a single object (the
    // earlier form) reads as one entry; elements that do not decode are skipped.
    static NotesAIOffMemory overDefaults(UserDefaults& defaults, const QString& key = defaultsKey);
    // Kept in this process only, behind a lock.
    static NotesAIOffMemory inProcess();

    static std::vector<Entry> decode(const QByteArray& data);
    static QByteArray encode(const std::vector<Entry>& entries);
};

} // namespace cantomelle
