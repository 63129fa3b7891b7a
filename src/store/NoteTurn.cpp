/*
 * Converts a transcript turn to JSON and back, compares turns, and picks the speaker's label.
 */
#include "store/NoteTurn.h"

#include "runtime/JsonCoding.h"
#include "runtime/Text.h"
#include "store/NoteText.h"

namespace cantomelle {

QString NoteTurn::speakerLabel() const
{
    // Trimming only serves the test: " Ana " is returned with its spaces, while a name of spaces
    // alone falls through to the source.
    if (speaker && !trimmedSpacesAndTabs(*speaker).isEmpty())
        return *speaker;
    // Any source other than "meetingApp" is labelled as the microphone, as fromJson() accepts any
    // string.
    return source == QLatin1String("meetingApp") ? QStringLiteral("Meeting app") : QStringLiteral("Microphone");
}

Json NoteTurn::toJson() const
{
    Json out
        = { { "source", source.toStdString() }, { "start", start }, { "end", end }, { "text", text.toStdString() } };
    putOptional(out, "speaker", speaker);
    return out;
}

NoteTurn NoteTurn::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return { r.string("source"), r.number("start"), r.number("end"), r.string("text"), r.optionalString("speaker") };
}

bool NoteTurn::operator==(const NoteTurn& other) const
{
    return textEquals(source, other.source) && start == other.start && end == other.end && textEquals(text, other.text)
        && textEquals(speaker, other.speaker);
}

} // namespace cantomelle
