/*
 * Derives the texts and name lists shown for a note from its stored fields, renames speakers
 * across its turns, and converts the note to and from JSON. The derived values are computed afresh
 * on each call, so nothing has to be refreshed after an edit. Transcript display and renaming
 * share one rendering routine, which is how a rename can tell a generated body from one the user
 * changed. Names and texts are mostly compared through textEquals rather than QString's own
 * equality.
 */
#include "store/SavedNote.h"

#include "runtime/JsonCoding.h"
#include "runtime/Text.h"
#include "store/NoteText.h"

#include <QStringList>

#include <algorithm>

namespace cantomelle {

namespace {

// Compares with textEquals, so the lists built with it hold no two names that the rest of the note
// treats as the same.
bool containsText(const std::vector<QString>& list, const QString& text)
{
    return std::any_of(list.begin(), list.end(), [&](const QString& item) { return textEquals(item, text); });
}

// The generic labels of unnamed speakers: "Speaker " and a decimal number above 0.
bool isGenericSpeakerLabel(const QString& name)
{
    // Everything after the prefix must be a digit and at least one digit must not be zero:
    // "Speaker 12" is generic, while "Speaker 0", "Speaker 2b" and the bare prefix are kept as
    // real names. Checking characters instead of converting to a number leaves no length at which
    // it could overflow.
    static const QString prefix = QStringLiteral("Speaker ");
    if (!name.startsWith(prefix) || name.size() == prefix.size())
        return false;
    bool aboveZero = false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const QChar c = name[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        aboveZero = aboveZero || c != QLatin1Char('0');
    }
    return aboveZero;
}

// renameSpeaker compares stored bodies with this exact output. If the label format or the blank
// line between paragraphs changes, bodies rendered the earlier way no longer match and keep the
// old speaker name.
QString transcriptOf(const std::vector<NoteTurn>& turns)
{
    QStringList paragraphs;
    for (const NoteTurn& turn : turns)
        paragraphs.append(turn.speakerLabel() + QStringLiteral(": ") + turn.text);
    return paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace

// Turns, summary and event do not count, so a note that holds only turns is still blank.
bool SavedNote::isBlank() const
{
    return title.trimmed().isEmpty() && body.trimmed().isEmpty() && thoughts.trimmed().isEmpty();
}

QString SavedNote::displayTitle() const
{
    const QString trimmedTitle = title.trimmed();
    if (!trimmedTitle.isEmpty())
        return trimmedTitle;
    // A note of white space alone is untitled rather than named by an invisible line.
    const QString& source = body.trimmed().isEmpty() ? thoughts : body;
    if (source.trimmed().isEmpty())
        return QStringLiteral("Untitled note");
    // The first line with content names the note: a body of two empty lines followed by "Budget
    // call" gives "Budget call". The cut at 100 counts graphemes, so a combined character is not
    // split. A title the user set is returned above without this limit.
    for (const QString& line : linesOf(source)) {
        if (!line.isEmpty())
            return prefixGraphemes(line, 100);
    }
    return QStringLiteral("Untitled note");
}

QString SavedNote::plainText() const
{
    QStringList parts;
    for (const QString* part : { &title, &thoughts, &body }) {
        const QString trimmed = part->trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString SavedNote::transcriptText() const
{
    // An empty list of turns falls back to the body just as a missing list does, although the two
    // are stored differently.
    if (!turns || turns->empty())
        return body;
    return transcriptOf(*turns);
}

std::vector<QString> SavedNote::speakerNames() const
{
    std::vector<QString> names;
    if (!turns)
        return names;
    for (const NoteTurn& turn : *turns) {
        // Turns with no speaker name are passed over, so the result can be empty even when there
        // are turns.
        if (turn.speaker && !turn.speaker->isEmpty() && !containsText(names, *turn.speaker))
            names.push_back(*turn.speaker);
    }
    return names;
}

std::vector<QString> SavedNote::speakerNameSuggestions(const QString& replacing) const
{
    // Guests of the event come before the speakers, so on a repeat the guest's place in the order
    // wins.
    std::vector<QString> candidates = event ? event->guests : std::vector<QString>();
    const std::vector<QString> speakers = speakerNames();
    candidates.insert(candidates.end(), speakers.begin(), speakers.end());

    std::vector<QString> suggestions;
    for (const QString& candidate : candidates) {
        // The name is reduced to one line before the tests, so that they judge what would really
        // be offered. With guests Ana and Ben, speakers Ben and "Speaker 2", and Ana being
        // replaced, only Ben is left.
        const QString name = oneLinePreview(candidate);
        if (name.isEmpty() || textEquals(name, replacing) || name == QLatin1String("You")
            || name == QLatin1String("Others") || isGenericSpeakerLabel(name) || containsText(suggestions, name))
            continue;
        suggestions.push_back(name);
    }
    return suggestions;
}

// Taking a name that another speaker already has is allowed and makes the two one speaker, which a
// later rename cannot separate. The updatedAt field is not touched here.
bool SavedNote::renameSpeaker(const QString& oldName, const QString& proposedName)
{
    const QString newName = oneLinePreview(proposedName);
    if (newName.isEmpty() || textEquals(newName, oldName) || !turns)
        return false;
    const auto named = [&](const NoteTurn& turn) { return turn.speaker && textEquals(*turn.speaker, oldName); };
    if (std::none_of(turns->begin(), turns->end(), named))
        return false;

    // The new names go into a copy because the old turns are still needed to render the transcript
    // the body is compared with. Replacing the turns first would make a generated body look
    // edited, and it would keep the old name.
    std::vector<NoteTurn> renamed = *turns;
    for (NoteTurn& turn : renamed) {
        if (named(turn))
            turn.speaker = newName;
    }
    // A body the user has edited is left as it is.
    if (!body.isEmpty() && textEquals(body, transcriptOf(*turns)))
        body = transcriptOf(renamed);
    turns = std::move(renamed);
    return true;
}

Json SavedNote::toJson() const
{
    Json out = { { "id", cantomelle::toJson(id) }, { "title", title.toStdString() }, { "body", body.toStdString() },
        { "createdAt", createdAt }, { "updatedAt", updatedAt } };
    if (!thoughts.isEmpty())
        out["thoughts"] = thoughts.toStdString();
    // An empty list is written as an empty array and a missing one leaves the key out; fromJson
    // tells them apart by whether the key is there.
    if (turns)
        out["turns"] = jsonArray(*turns);
    putOptional(out, "summary", summary);
    putOptional(out, "event", event);
    return out;
}

SavedNote SavedNote::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    SavedNote note;
    note.id = r.uuid("id");
    note.title = r.string("title");
    note.body = r.string("body");
    note.createdAt = r.date("createdAt");
    note.updatedAt = r.date("updatedAt");
    // Empty thoughts are left out when writing, so a missing key has to read back as empty text
    // for the note to survive a round trip unchanged.
    note.thoughts = r.optionalString("thoughts").value_or(QString());
    if (r.has("turns"))
        note.turns = r.list<NoteTurn>("turns", NoteTurn::fromJson);
    note.summary = r.optionalDecode("summary", NoteSummary::fromJson);
    note.event = r.optionalDecode("event", NoteEvent::fromJson);
    return note;
}

bool SavedNote::operator==(const SavedNote& other) const
{
    return id == other.id && textEquals(title, other.title) && textEquals(body, other.body)
        && createdAt == other.createdAt && updatedAt == other.updatedAt && textEquals(thoughts, other.thoughts)
        && turns == other.turns && summary == other.summary && event == other.event;
}

} // namespace cantomelle
