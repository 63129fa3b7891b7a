#pragma once

#include "account/ConsentMemory.h"

#include <QUuid>

#include <functional>
#include <optional>

namespace cantomelle {

class UserDefaults;

// Per account, whether the dictionary's words go along with cloud cleanup; none when the
// account never chose.
struct DictionaryChoiceMemory {
    static inline const QString key = QStringLiteral("cloudCleanupDictionaryChoice");

    // Over `defaults`, which outlives the memory: one dictionary from the account's upper-case
    // identifier to a Boolean.
    static DictionaryChoiceMemory overDefaults(UserDefaults& defaults);
    // Answers that nothing was chosen and keeps nothing.
    static DictionaryChoiceMemory inert();

    // A consent remembered from before the choice was kept per account becomes that account's
    // choice, unless it has one; the remembered consent stays as it is.
    void carryOver(const std::optional<ConsentMemory::Entry>& remembered) const;

    std::function<std::optional<bool>(QUuid accountID)> read;
    // None removes the account's choice; the dictionary is written back even when empty.
    std::function<void(QUuid accountID, std::optional<bool> choice)> write;
};

} // namespace cantomelle
