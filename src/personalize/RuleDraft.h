#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle {

// An unfinished edit of a dictionary word or a snippet. The workspace keeps one per page,
// so that it survives switching pages.
struct RuleDraft {
    QString first;
    QString second;
    // The entry being edited; none for a new one.
    std::optional<QUuid> editing;

    bool hasContent() const { return !first.isEmpty() || !second.isEmpty() || editing.has_value(); }

    friend bool operator==(const RuleDraft&, const RuleDraft&) = default;
};

} // namespace cantomelle
