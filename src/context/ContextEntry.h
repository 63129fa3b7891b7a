#pragma once

#include "context/ContextApproval.h"
#include "context/ContextSection.h"
#include "context/ContextSourceReference.h"
#include "context/ContextStatementKind.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace cantomelle {

// One statement about the user with the dictations it rests on.
struct ContextEntry {
    static constexpr qsizetype maxTextBytes = 8192;
    static constexpr std::size_t maxSources = 100;

    QUuid id;
    qint64 revision = 1;
    ContextSection section = ContextSection::writingStyle;
    ContextStatementKind kind = ContextStatementKind::preference;
    QString text;
    // Sorted by the upper-case text of their record identifiers.
    std::vector<ContextSourceReference> sources;
    std::optional<ContextApproval> approval;

    // Throws ContextFailure (invalidEntry).
    void validate() const;

    Json toJson(ContextDateWriter date = dateAsNumber) const;
    // Throws JsonDecodingError; an unknown section or kind fails.
    static ContextEntry fromJson(const JsonValue& value);

    bool operator==(const ContextEntry&) const = default;
};

} // namespace cantomelle
