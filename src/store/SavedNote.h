#pragma once

#include "runtime/JsonValue.h"
#include "store/NoteEvent.h"
#include "store/NoteSummary.h"
#include "store/NoteTurn.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace cantomelle {

// A meeting or voice note kept in the library.
struct SavedNote {
    QUuid id;
    // Stored trimmed.
    QString title;
    // For a recorded note it may hold the transcript rendered as text.
    QString body;
    double createdAt = 0;
    double updatedAt = 0;
    // The user's own notes ("My thoughts").
    QString thoughts;
    // Speaker turns in time order; an empty list is kept apart from no list.
    std::optional<std::vector<NoteTurn>> turns;
    std::optional<NoteSummary> summary;
    std::optional<NoteEvent> event;

    // Title, body and thoughts are all empty after trimming white space and line breaks.
    bool isBlank() const;
    // The name shown in lists and headers.
    QString displayTitle() const;
    // Title, thoughts and body, trimmed, the empty ones left out, one blank line apart.
    QString plainText() const;
    // One "Speaker: words" paragraph per turn, or the body when there are no turns.
    QString transcriptText() const;
    // Named speakers in order of first appearance.
    std::vector<QString> speakerNames() const;
    // Names offered when the user renames `replacing`.
    std::vector<QString> speakerNameSuggestions(const QString& replacing) const;
    // Gives one speaker a new name throughout the note (and a body that is still the
    // generated transcript); false when there was nothing to do.
    bool renameSpeaker(const QString& oldName, const QString& proposedName);

    Json toJson() const;
    // Throws JsonDecodingError.
    static SavedNote fromJson(const JsonValue& value);

    bool operator==(const SavedNote& other) const;
};

} // namespace cantomelle
