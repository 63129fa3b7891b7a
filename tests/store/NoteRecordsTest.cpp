/*
 * Pins how a saved note is decoded, written back, titled, flattened to text and edited, along with
 * the one-line preview and the sentences shown after a dictation edit. Tests that need a note
 * decode a fresh one with note() and change only that copy, so they share no state. The
 * parameterised suites put one case at a time on the same valid base: a refusal merges a JSON
 * patch into the document, and a title case overwrites three fields of the decoded note.
 */
#include "runtime/JsonCoding.h"
#include "store/DictationEditOutcome.h"
#include "store/NoteText.h"
#include "store/SavedNote.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Has no thoughts, turns, summary or event, so decoding it also shows how each of those parts
// reads when it is absent.
constexpr const char* kNote
    = R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"Weekly sync","body":"Notes","createdAt":10,"updatedAt":20})";

Json parsed(const std::string& text)
{
    return Json::parse(text);
}

SavedNote note()
{
    return SavedNote::fromJson(JsonValue(parsed(kNote)));
}

// Start and end are fixed at 0 and 1. Leaving out the speaker gives a turn with no name at all,
// which is a different input from an empty or blank name.
NoteTurn turn(const char* source, const char* text, std::optional<QString> speaker = std::nullopt)
{
    return NoteTurn { QString::fromUtf8(source), 0, 1, QString::fromUtf8(text), std::move(speaker) };
}

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(NoteRecordsTest, ThoughtsAreWrittenOnlyWhenNotEmpty)
{
    SavedNote n = note();
    EXPECT_FALSE(n.toJson().contains("thoughts"));
    // A lone space counts as text here: the writer does not trim, so the key appears with the
    // space intact.
    n.thoughts = s(" ");
    EXPECT_EQ(n.toJson()["thoughts"], " ");
    EXPECT_TRUE(SavedNote::fromJson(JsonValue(parsed(kNote))).thoughts.isEmpty()) << "missing thoughts read as empty";
}

TEST(NoteRecordsTest, AnEmptyTurnListIsKeptApartFromNone)
{
    SavedNote n = note();
    // The optional now holds a list with no entries, which is not the same as holding no list.
    n.turns = std::vector<NoteTurn> {};
    EXPECT_EQ(n.toJson()["turns"], Json::array());
    // With no turns to join, the transcript falls back to the body, here "Notes".
    EXPECT_EQ(n.transcriptText(), s("Notes"));
    const SavedNote back = SavedNote::fromJson(JsonValue(n.toJson()));
    ASSERT_TRUE(back.turns);
    EXPECT_TRUE(back.turns->empty());
    // Equality must see the difference too, or a note that gained an empty list would pass for an
    // unchanged one.
    EXPECT_FALSE(back == note());
}

TEST(NoteRecordsTest, AFullNoteRoundTrips)
{
    // The second turn has no speaker and the second step no owner. Comparing the whole document
    // below therefore also proves that absent values are left out and not written as null.
    const Json doc = parsed(R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"T","body":"B","createdAt":1,
        "updatedAt":2,"thoughts":"mine","turns":[{"source":"microphone","start":0.5,"end":2,"text":"hi","speaker":"Ada"},
        {"source":"meetingApp","start":2,"end":3.25,"text":"hello"}],
        "summary":{"text":"S","nextSteps":[{"text":"ship","owner":"Ada"},{"text":"test"}],"createdAt":3,"model":"m1"},
        "event":{"title":"Standup","start":4,"guests":["Ada","Grace"]}})");
    const SavedNote n = SavedNote::fromJson(JsonValue(doc));
    EXPECT_EQ(n.toJson(), doc);
    EXPECT_EQ(SavedNote::fromJson(JsonValue(n.toJson())), n);
}

struct Refusal {
    const char* name;
    const char* patch; // merged into the valid note
};

class NoteRefusals : public ::testing::TestWithParam<Refusal> { };

TEST_P(NoteRefusals, FailTheWholeNote)
{
    Json doc = parsed(kNote);
    // Replaces keys that exist and adds the others, so the rest of the note stays valid and the
    // refusal can come only from the patched part.
    doc.update(parsed(GetParam().patch));
    EXPECT_THROW(SavedNote::fromJson(JsonValue(doc)), JsonDecodingError);
}

// One bad value deep inside a part fails the whole decode; the part is not dropped on its own. In
// stepWithoutText, for example, the summary is complete except for an empty step object.
INSTANTIATE_TEST_SUITE_P(Cases, NoteRefusals,
    ::testing::Values(Refusal { "nullTitle", R"({"title":null})" }, Refusal { "numberBody", R"({"body":3})" },
        Refusal { "thoughtsNotText", R"({"thoughts":false})" },
        Refusal { "turnWithoutEnd", R"({"turns":[{"source":"microphone","start":0,"text":"a"}]})" },
        Refusal { "turnsNotAList", R"({"turns":{}})" },
        Refusal { "speakerNotText", R"({"turns":[{"source":"x","start":0,"end":1,"text":"a","speaker":1}]})" },
        Refusal { "summaryWithoutModel", R"({"summary":{"text":"S","nextSteps":[],"createdAt":3}})" },
        Refusal { "stepWithoutText", R"({"summary":{"text":"S","nextSteps":[{}],"createdAt":3,"model":"m"}})" },
        Refusal { "guestNotText", R"({"event":{"title":"E","start":1,"guests":[1]}})" },
        Refusal { "eventWithoutGuests", R"({"event":{"title":"E","start":1}})" }),
    [](const auto& info) { return std::string(info.param.name); });

struct TitleCase {
    const char* name;
    const char* title;
    const char* body;
    const char* thoughts;
    const char* expected;
};

class DisplayTitles : public ::testing::TestWithParam<TitleCase> { };

TEST_P(DisplayTitles, NameTheNote)
{
    SavedNote n = note();
    n.title = s(GetParam().title);
    n.body = s(GetParam().body);
    n.thoughts = s(GetParam().thoughts);
    EXPECT_EQ(n.displayTitle(), s(GetParam().expected));
}

// The title is tried first, then the body, then the thoughts, then the fixed text. A source that
// is blank as a whole is passed over, but a chosen body line is not trimmed: "   \nText" is not
// blank, so its first line of three spaces is the answer. Leading breaks are skipped, and CR LF,
// U+2028 and U+0085 all end a line.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayTitles,
    ::testing::Values(TitleCase { "trimmedTitle", "  Plan \n", "body", "", "Plan" },
        TitleCase { "firstBodyLine", " ", "\n\nFirst line\nSecond line", "", "First line" },
        TitleCase { "crLfAndOtherBreaks", "", "\r\n\xe2\x80\xa8One\xc2\x85Two", "", "One" },
        TitleCase { "lineOfSpacesIsKept", "", "   \nText", "", "   " },
        TitleCase { "thoughtsWhenBodyIsBlank", "", " \n ", "Idea", "Idea" },
        TitleCase { "untitled", " ", "\n", "\t", "Untitled note" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoteRecordsTest, ALongFirstLineIsCutToAHundredCharacters)
{
    SavedNote n = note();
    n.title.clear();
    // The accented letter carries a combining mark, so it takes more than one UTF-16 unit yet
    // counts as one character. 99 + 1 = 100 leaves "tail" out, and the mark must not be cut from
    // its letter.
    n.body = QString(99, QLatin1Char('a')) + s("é́") + s("tail");
    EXPECT_EQ(n.displayTitle(), QString(99, QLatin1Char('a')) + s("é́"));
}

TEST(NoteRecordsTest, BlankPlainAndTranscriptTexts)
{
    SavedNote n = note();
    n.title = s(" \n");
    // Tab and the line separator U+2028 count as blank, as does the no-break space used further
    // down. The note is not blank while the thoughts still hold "x".
    n.body = s("\t\u2028");
    n.thoughts = s("x");
    EXPECT_FALSE(n.isBlank());
    n.thoughts = s("\u00A0");
    EXPECT_TRUE(n.isBlank());

    n.title = s(" Title ");
    n.thoughts = s("\nmine\n");
    n.body = s("  body");
    // Title, thoughts and body are each trimmed, then joined in that order with an empty line
    // between them.
    EXPECT_EQ(n.plainText(), s("Title\n\nmine\n\nbody"));

    // Once there are turns, the transcript comes from them and no longer from the body. The last
    // speaker is only spaces, so that turn is labelled by its source.
    n.turns = std::vector<NoteTurn> { turn("microphone", "Hi.", s("Ada")), turn("meetingApp", "Hello."),
        turn("microphone", "Bye.", s("   ")) };
    EXPECT_EQ(n.transcriptText(), s("Ada: Hi.\n\nMeeting app: Hello.\n\nMicrophone: Bye."));
}

TEST(NoteRecordsTest, SpeakerLabelsKeepTheStoredName)
{
    EXPECT_EQ(turn("microphone", "a", s("  ")).speakerLabel(), s("Microphone"));
    EXPECT_EQ(turn("meetingApp", "a").speakerLabel(), s("Meeting app"));
    // A source that is neither known name gets the microphone label.
    EXPECT_EQ(turn("elsewhere", "a", s("")).speakerLabel(), s("Microphone"));
    // Trimming only decides whether the name is blank. A name that is not blank comes back with
    // its spaces, as stored.
    EXPECT_EQ(turn("meetingApp", "a", s(" Ada ")).speakerLabel(), s(" Ada "));
}

TEST(NoteRecordsTest, SuggestionsLeaveOutGenericLabelsAndRepeats)
{
    SavedNote n = note();
    // Guests come before turn speakers in the suggestions, and the line break in a name becomes a
    // space. "You", "Others" and "Speaker" with a number from 1 up are left out as generic, while
    // "Speaker 0", "Speaker X" and the bare "Speaker" stay.
    n.event = NoteEvent { s("Standup"), 0, { s("Grace\nHopper"), s("You"), s("Speaker 3"), s("Ada") } };
    n.turns = std::vector<NoteTurn> { turn("microphone", "a", s("Ada")), turn("microphone", "b", s("Speaker 0")),
        turn("microphone", "c", s("Speaker X")), turn("microphone", "d", s("Speaker")),
        turn("microphone", "e", s("Others")), turn("microphone", "f", s("Linus")),
        turn("microphone", "g", s("Speaker 12")) };
    // This list is not filtered: it gives the speakers of the turns in turn order and leaves out
    // the guests.
    EXPECT_EQ(n.speakerNames(),
        (std::vector<QString> {
            s("Ada"), s("Speaker 0"), s("Speaker X"), s("Speaker"), s("Others"), s("Linus"), s("Speaker 12") }));
    // "Linus" is missing because it is the name asked about, and "Ada" appears once although she
    // is both a guest and a speaker.
    EXPECT_EQ(n.speakerNameSuggestions(s("Linus")),
        (std::vector<QString> { s("Grace Hopper"), s("Ada"), s("Speaker 0"), s("Speaker X"), s("Speaker") }));
}

TEST(NoteRecordsTest, RenamingRewritesAGeneratedBodyOnly)
{
    SavedNote generated = note();
    generated.turns = std::vector<NoteTurn> { turn("microphone", "Hi.", s("Speaker 1")), turn("meetingApp", "Yo.") };
    // Makes the body equal to the transcript, which is what marks it as generated and lets the
    // rename rewrite it.
    generated.body = generated.transcriptText();
    // The new name is trimmed and its line break turned into a space before it is stored.
    ASSERT_TRUE(generated.renameSpeaker(s("Speaker 1"), s("  Ada\nLovelace ")));
    EXPECT_EQ(generated.turns->at(0).speaker, s("Ada Lovelace"));
    EXPECT_EQ(generated.body, s("Ada Lovelace: Hi.\n\nMeeting app: Yo."));

    SavedNote edited = note();
    edited.turns = std::vector<NoteTurn> { turn("microphone", "Hi.", s("Speaker 1")) };
    // This text differs from the transcript, so the rename changes the turn and leaves the user's
    // words alone.
    edited.body = s("My own summary");
    ASSERT_TRUE(edited.renameSpeaker(s("Speaker 1"), s("Ada")));
    EXPECT_EQ(edited.body, s("My own summary"));
    EXPECT_EQ(edited.turns->at(0).speaker, s("Ada"));

    SavedNote empty = note();
    // An empty body is no transcript either, so it must stay empty and not be filled in by the
    // rename.
    empty.body.clear();
    empty.turns = std::vector<NoteTurn> { turn("microphone", "Hi.", s("Speaker 1")) };
    ASSERT_TRUE(empty.renameSpeaker(s("Speaker 1"), s("Ada")));
    EXPECT_TRUE(empty.body.isEmpty());
}

TEST(NoteRecordsTest, RenamingWithNothingToDoLeavesTheNote)
{
    SavedNote n = note();
    n.turns = std::vector<NoteTurn> { turn("microphone", "Hi.", s("Ada")) };
    // Copied before the calls, to show that a refused rename changes no compared field.
    const SavedNote before = n;
    // Refused in turn: a new name that is blank, one that equals the old name once trimmed, and an
    // old name that no turn carries.
    EXPECT_FALSE(n.renameSpeaker(s("Ada"), s(" \n ")));
    EXPECT_FALSE(n.renameSpeaker(s("Ada"), s(" Ada ")));
    EXPECT_FALSE(n.renameSpeaker(s("Grace"), s("Linus")));
    EXPECT_EQ(n, before);
    SavedNote noTurns = note();
    EXPECT_FALSE(noTurns.renameSpeaker(s("Ada"), s("Linus")));
}

TEST(NoteRecordsTest, OneLinePreviewJoinsTrimsAndCuts)
{
    // CR LF counts as one break and gives one space, while two line feeds give two spaces in the
    // next check.
    EXPECT_EQ(oneLinePreview(s("\n  Ada\r\nLovelace  \n")), s("Ada Lovelace"));
    EXPECT_EQ(oneLinePreview(s("a\n\nb")), s("a  b"));
    // The first 60 characters are 59 letters and a space. Trimming after the cut leaves 59.
    const QString cut = oneLinePreview(QString(59, QLatin1Char('x')) + s(" tail"));
    EXPECT_EQ(cut, QString(59, QLatin1Char('x'))) << "the space left at the cut is trimmed";
    // Each thumb is a base emoji plus a skin tone, 2 + 2 UTF-16 units, so 60 kept characters
    // measure 240 units.
    QString thumbs;
    for (int i = 0; i < 70; ++i)
        thumbs += s("👍🏽");
    EXPECT_EQ(oneLinePreview(thumbs).size(), 60 * 4) << "characters, not UTF-16 units, are counted";
}

struct OutcomeCase {
    const char* name;
    DictationEditOutcome outcome;
    const char* message;
};

class EditOutcomeMessages : public ::testing::TestWithParam<OutcomeCase> { };

TEST_P(EditOutcomeMessages, SayWhatTheEditDid)
{
    EXPECT_EQ(GetParam().outcome.message(), s(GetParam().message));
}

// The cases fix which sentence wins. A false first flag gives "Nothing changed." even with a word
// listed. Otherwise added words come first, then words already present, and only when both lists
// are empty does the last flag choose between the two "no word" sentences.
INSTANTIATE_TEST_SUITE_P(Cases, EditOutcomeMessages,
    ::testing::Values(OutcomeCase { "unchanged", { false, { s("Zoë") }, {}, false }, "Nothing changed." },
        OutcomeCase { "oneSaved", { true, { s("Zoë") }, { s("Ada") }, false }, "“Zoë” is now in your Dictionary." },
        OutcomeCase {
            "twoSaved", { true, { s("Zoë"), s("Ada") }, {}, true }, "Added to your Dictionary: “Zoë”, “Ada”." },
        OutcomeCase { "learningOff", { true, {}, {}, true }, "“Learn the words I fix” is off, so no word was added." },
        OutcomeCase { "nothingLearned", { true, {}, {}, false },
            "No new word was added. To teach a word, change only the wrong word." },
        OutcomeCase { "oneAlready", { true, {}, { s("Ada") }, true }, "“Ada” is already in your Dictionary." },
        OutcomeCase {
            "twoAlready", { true, {}, { s("Ada"), s("Zoë") }, false }, "Already in your Dictionary: “Ada”, “Zoë”." }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
