#pragma once

#include "cleanup/CleanupStyle.h"
#include "runtime/JsonValue.h"

#include <QByteArray>
#include <QUuid>

#include <optional>

namespace cantomelle {

// The six fixed writing styles share the cleanup style's cases and raw strings.
using WritingPreferenceStyle = CleanupStyle;

// How finished dictations are formatted, as stored in `writing.json`.
struct WritingPreferenceState {
    static constexpr qsizetype maxSyncMetadataBytes = 16384;

    // The fixed style; kept as it was while `automatic` is on.
    WritingPreferenceStyle style = WritingPreferenceStyle::light;
    // The style is picked per destination application.
    bool automatic = false;
    // A fixed style was chosen on this device; set, never cleared.
    bool hasLocalChoice = false;
    // Renewed by the store whenever the content changes.
    QUuid revision;
    // Opaque here: the sync links keep their per-account link record in it.
    std::optional<QByteArray> syncMetadata;
    // Absent reads as on.
    std::optional<bool> leaveOutTakeBacks;
    std::optional<bool> socialEmojis;

    bool operator==(const WritingPreferenceState&) const = default;

    bool takeBacksLeftOut() const { return leaveOutTakeBacks.value_or(true); }
    bool addsSocialEmojis() const { return socialEmojis.value_or(true); }

    // The seed taken from the older single "cleanupStyle" setting (absent when unset).
    static WritingPreferenceState fromLegacyStyle(const std::optional<QString>& legacy, bool automaticByDefault);
    // What a dictation uses when the store cannot be read: the recognised text unformatted.
    static WritingPreferenceState fallback();

    Json toJson() const;
    // Throws JsonDecodingError.
    static WritingPreferenceState fromJson(const JsonValue& json);
};

} // namespace cantomelle
