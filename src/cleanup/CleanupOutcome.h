#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

// The result of one cleanup: the text to deliver and which road produced it.
struct CleanupOutcome {
    QString text;
    // A state key, compared as an exact string; "original:" marks a text kept as recognised.
    QString state;
    // Time the language-model stage took; 0 when the model was not asked.
    qint64 milliseconds = 0;
    // The model's refused reply (state "rejected").
    std::optional<QString> candidate;
    // The model's failure name (state "failed").
    std::optional<QString> errorKind;

    // The history row's label for `state`.
    QString historyLabel() const;

    bool operator==(const CleanupOutcome&) const = default;
};

} // namespace cantomelle
