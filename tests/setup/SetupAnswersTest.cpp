/*
 * Checks how the answers of the guided setup are saved and read back, which features they suggest,
 * and a few helpers for page and section order. Answers are kept as JSON bytes under one key of
 * UserDefaults, and loading is all or nothing: a record with any unacceptable part gives empty
 * answers. kFull and fullAnswers are the same record as bytes and as a value, and the damaged
 * variants are made from kFull by with and without. A new field therefore has to be added to both.
 */
#include "runtime/UserDefaults.h"
#include "setup/GuidedSetupFlow.h"
#include "setup/SetupAnswerStore.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

using test::TemporaryFolder;

// Two raw literals that the compiler joins into one line of JSON. It must match fullAnswers field
// by field, or every case expected to load fails.
const QByteArray kFull = R"({"places":["email","notes"],"moments":["calls"],"features":["dictation"],)"
                         R"("featuresChosen":true,"skipped":["microphone"],"page":"speech"})";

SetupAnswers fullAnswers()
{
    SetupAnswers answers;
    answers.places = { SetupPlace::email, SetupPlace::notes };
    answers.moments = { SetupMoment::calls };
    answers.features = { SetupFeature::dictation };
    answers.featuresChosen = true;
    answers.skipped = { QStringLiteral("microphone") };
    answers.page = QStringLiteral("speech");
    return answers;
}

// A stored record and whether it loads. There is no third outcome: a false loadsFull means empty
// answers, not the readable part of the record.
struct StoredCase {
    const char* name;
    QByteArray stored;
    bool loadsFull;
};

class SetupAnswerStoreLoad : public ::testing::TestWithParam<StoredCase> {};

TEST_P(SetupAnswerStoreLoad, LoadsTheRecordOrEmptyAnswers)
{
    TemporaryFolder folder;
    UserDefaults defaults(folder.file("defaults.json"));
    defaults.setData(SetupAnswerStore::defaultsKey, GetParam().stored);
    const SetupAnswers loaded = SetupAnswerStore(defaults).load();
    EXPECT_EQ(loaded, GetParam().loadsFull ? fullAnswers() : SetupAnswers {});
    // Loading must only read. A record that it cannot use stays as it was until save overwrites
    // it.
    EXPECT_EQ(*defaults.data(SetupAnswerStore::defaultsKey).value, GetParam().stored) << "left for the next save";
}

QByteArray without(const char* key)
{
    // Works on a fresh parse each time, so the cases cannot affect one another or kFull.
    Json json = Json::parse(kFull.toStdString());
    json.erase(key);
    return QByteArray::fromStdString(json.dump());
}

QByteArray with(const char* key, Json value)
{
    Json json = Json::parse(kFull.toStdString());
    json[key] = std::move(value);
    return QByteArray::fromStdString(json.dump());
}

// An unknown extra key is ignored, but a missing key, a wrong type or an unknown name rejects the
// whole record: "fax" costs the valid "email" beside it too. Names are matched by case, so "Calls"
// is foreign. The last row is valid JSON and fails because it is an array rather than an object.
INSTANTIATE_TEST_SUITE_P(Cases, SetupAnswerStoreLoad,
    ::testing::Values(StoredCase { "whole", kFull, true },
        StoredCase { "extraKey", with("colour", "blue"), true },
        StoredCase { "noPlaces", without("places"), false },
        StoredCase { "noMoments", without("moments"), false },
        StoredCase { "noFeatures", without("features"), false },
        StoredCase { "noFeaturesChosen", without("featuresChosen"), false },
        StoredCase { "noSkipped", without("skipped"), false },
        StoredCase { "foreignPlace", with("places", Json::array({ "email", "fax" })), false },
        StoredCase { "foreignMoment", with("moments", Json::array({ "Calls" })), false },
        StoredCase { "foreignFeature", with("features", Json::array({ "backup" })), false },
        StoredCase { "chosenAsText", with("featuresChosen", "true"), false },
        StoredCase { "skippedNumber", with("skipped", Json::array({ 3 })), false },
        StoredCase { "pageNumber", with("page", 4), false },
        StoredCase { "notJson", "{places", false },
        StoredCase { "array", "[]", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetupAnswerStore, NothingStoredGivesEmptyAnswers)
{
    TemporaryFolder folder;
    UserDefaults defaults(folder.file("defaults.json"));
    EXPECT_EQ(SetupAnswerStore(defaults).load(), SetupAnswers {});
}

TEST(SetupAnswerStore, ARecordWithoutPageLoadsWithNoPage)
{
    TemporaryFolder folder;
    UserDefaults defaults(folder.file("defaults.json"));
    defaults.setData(SetupAnswerStore::defaultsKey, without("page"));
    SetupAnswers expected = fullAnswers();
    // page is the one key that may be missing. When present it must still be text, as the
    // pageNumber case shows.
    expected.page.reset();
    EXPECT_EQ(SetupAnswerStore(defaults).load(), expected);
}

TEST(SetupAnswerStore, SavedAnswersComeBackAndLeavePageOutWhenAbsent)
{
    TemporaryFolder folder;
    UserDefaults defaults(folder.file("defaults.json"));
    SetupAnswerStore store(defaults);
    store.save(fullAnswers());
    EXPECT_EQ(store.load(), fullAnswers());

    SetupAnswers noPage = fullAnswers();
    noPage.page.reset();
    store.save(noPage);
    // The stored bytes are parsed directly because load could not show whether the key was left
    // out or written as null.
    const Json stored = Json::parse(defaults.data(SetupAnswerStore::defaultsKey).value->toStdString());
    EXPECT_FALSE(stored.contains("page"));
    EXPECT_TRUE(stored.contains("skipped"));
    // A second store reads the file while the first is still open, so save must have reached the
    // disk by now.
    EXPECT_EQ(UserDefaults(folder.file("defaults.json")).data(SetupAnswerStore::defaultsKey).value,
        defaults.data(SetupAnswerStore::defaultsKey).value)
        << "kept across launches";
    EXPECT_EQ(store.load(), noPage);
}

// The chosen places and moments, and the full set of features expected from them. Sets are
// compared, so order and repeats play no part.
struct SuggestionCase {
    std::set<SetupPlace> places;
    std::set<SetupMoment> moments;
    std::set<SetupFeature> suggested;
};

class SuggestedFeatures : public ::testing::TestWithParam<SuggestionCase> {};

TEST_P(SuggestedFeatures, FollowPlacesAndMoments)
{
    EXPECT_EQ(suggestedSetupFeatures(GetParam().places, GetParam().moments), GetParam().suggested);
}

using enum SetupPlace;
using enum SetupMoment;
// SetupFeature and SetupPlace both have a member called notes, so a further using enum would
// clash. These constants name the features instead.
constexpr SetupFeature kDictation = SetupFeature::dictation;
constexpr SetupFeature kSync = SetupFeature::sync;
constexpr SetupFeature kNotes = SetupFeature::notes;
constexpr SetupFeature kCleanup = SetupFeature::cleanup;

// Dictation and sync are suggested even when nothing is chosen, and each choice can only add to
// them. Email adds cleanup, meetings adds notes, and the place notes adds both, while messages and
// other add nothing. Choosing rarely adds nothing either, but it does not hold back what calls or
// meetings beside it bring.
INSTANTIATE_TEST_SUITE_P(Cases, SuggestedFeatures,
    ::testing::Values(SuggestionCase { {}, {}, { kDictation, kSync } },
        SuggestionCase { { messages }, { rarely }, { kDictation, kSync } },
        SuggestionCase { { email }, { rarely }, { kDictation, kSync, kCleanup } },
        SuggestionCase { { other }, { meetings }, { kDictation, kSync, kNotes } },
        SuggestionCase { { SetupPlace::notes }, {}, { kDictation, kSync, kNotes, kCleanup } },
        SuggestionCase { { messages, aiChats }, { rarely, calls }, { kDictation, kSync, kNotes, kCleanup } },
        SuggestionCase { {}, { rarely, meetings }, { kDictation, kSync, kNotes } },
        SuggestionCase { { messages, other }, {}, { kDictation, kSync } }));

TEST(SetupPlaces, ComeInDisplayOrder)
{
    // The places are given with other first and come back with it last, so the result follows the
    // fixed display order and not the order of choosing.
    EXPECT_EQ(orderedSetupPlaces({ other, messages, SetupPlace::notes }),
        (std::vector { messages, SetupPlace::notes, other }));
}

TEST(GuidedSetupFlow, AnIndexPastTheEndMeansTheLastPage)
{
    // Index 7 in a list of three pages is brought back to the last one, index 2. A saved position
    // thus still names a page when the list has become shorter.
    GuidedSetupFlow flow { { SetupPage::welcome, SetupPage::otherApp, SetupPage::done }, 7 };
    EXPECT_EQ(flow.current(), SetupPage::done);
}

TEST(SetupSection, ComesFromZeroToThreeOnly)
{
    // The valid raw values are 0 to 3. The values just outside on both sides, 4 and -1, give
    // nullopt instead of a section that does not exist.
    EXPECT_EQ(setupSectionFromRawValue(2), SetupSection::setUp);
    EXPECT_EQ(setupSectionFromRawValue(4), std::nullopt);
    EXPECT_EQ(setupSectionFromRawValue(-1), std::nullopt);
}

} // namespace
} // namespace cantomelle
