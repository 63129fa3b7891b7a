#pragma once

#include "cleanup/CleanupOutcome.h"
#include "cleanup/CleanupStyle.h"
#include "runtime/TaskHandle.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// A cleanup of the live text made while the user was still speaking, and what it was made
// for; reused at Stop only while the final text still matches. Main thread.
struct SpeculativeResult {
    struct Key {
        QUuid id;
        // The recognised text, before the dictionary and snippet pass.
        QString raw;
        // The text after that pass: what the cleanup works on.
        QString text;
        CleanupStyle style = CleanupStyle::light;
        // BCP 47.
        QString locale;

        // Texts compare as canonically equivalent Unicode.
        bool operator==(const Key& other) const;
    };

    using Operation = std::function<QCoro::Task<CleanupOutcome>(CancelToken token)>;

    std::optional<Key> key;
    // Shared with the final cleanup that reuses it.
    std::shared_ptr<TaskHandle<CleanupOutcome>> task;

    // Starts `operation` for `key` on the next turn of the event loop, unless a task is held,
    // finished or not: only a cancel makes room for the next one.
    void start(Key newKey, Operation operation);
    // Cancels the task and forgets what it was made for.
    void cancel();
};

} // namespace cantomelle
