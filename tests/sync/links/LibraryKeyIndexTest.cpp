/*
 * Checks that the key index, kept up to date change by change, gives the same answers as a full
 * scan for duplicates. A parameterised test applies each list of changes to a library and to an
 * index built from it beforehand, then compares the two for many questions. A second test covers
 * whether a value may be adopted, which depends on its key and on how many learned spellings are
 * held.
 */
#include "sync/links/LibraryKeyIndex.h"
#include "LibraryFixtures.h"
#include "sync/links/LibraryDuplicates.h"
#include "sync/links/LibraryItemValues.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// A change a pass makes to its working library: a value written under an identifier, or the
// identifier's item removed.
struct Change {
    int id;
    std::optional<SyncValue> value;
};

// The name also becomes the test's name, so it may hold only characters GoogleTest accepts there.
struct ChangeCase {
    const char* name;
    std::vector<Change> changes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChangeCase.
void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Two words and a learned spelling share one key; every kind holds another.
LibraryData startingLibrary()
{
    // Items 1, 2 and 5 share the key kube, so freeing it takes three removals.
    LibraryData library;
    library.words
        = { word(1, QStringLiteral("kube")), word(2, QStringLiteral(" KUBE")), word(3, QStringLiteral("pod")) };
    library.snippets = { snippet(4, QStringLiteral("sig")) };
    library.syncLearnedSpellings = { { uuid(5), QStringLiteral("Kube"), QStringLiteral("Kube") },
        { uuid(6), QStringLiteral("Helm"), QStringLiteral("Helm") } };
    return library;
}

// Order matters as well as keys, since the first holder found is the answer. Renaming 1 to \"Kube
// \" keeps it ahead of 2, while removing and adding it again puts it behind.
const ChangeCase changeCases[] = {
    { "NoChange", {} },
    { "ARenameFreesTheOldKey", { { 1, spokenWord(QStringLiteral("cube")) } } },
    { "ARenameWithinTheKeyKeepsTheItemsPlace", { { 1, spokenWord(QStringLiteral("Kube ")) } } },
    { "ARemovalThenAnInsertPutsTheItemLast", { { 1, std::nullopt }, { 1, spokenWord(QStringLiteral("kube")) } } },
    { "ANewLearnedSpellingGoesFirst", { { 7, learnedSpelling(QStringLiteral("KUBE")) } } },
    { "ARenameOntoAHeldKeyFollowsTheListOrder", { { 3, spokenWord(QStringLiteral("kube")) } } },
    { "EveryHolderRemovedFreesTheKey", { { 1, std::nullopt }, { 2, std::nullopt }, { 5, std::nullopt } } },
};

class LibraryKeyIndexChangeTest : public testing::TestWithParam<ChangeCase> { };

// The index follows a library through the changes and answers as the scan over the changed
// library does, also with any one item gone.
TEST_P(LibraryKeyIndexChangeTest, AnswersAsTheScanOverTheChangedLibrary)
{
    LibraryData library = startingLibrary();
    LibrarySync::LibraryKeyIndex index(library);
    for (const Change& change : GetParam().changes) {
        // Library and index get the same change in the same order; one missed on either side would
        // make the answers differ.
        if (change.value) {
            LibrarySync::upsertItem(uuid(change.id), *change.value, library);
            index.upsert(uuid(change.id), *change.value);
        } else {
            LibrarySync::removeItem(uuid(change.id), library);
            index.remove(uuid(change.id));
        }
    }
    const SyncValue probes[]
        = { spokenWord(QStringLiteral("kube")), spokenWord(QStringLiteral("cube")), spokenWord(QStringLiteral("pod")),
              snippetValue(QStringLiteral(" SIG")), learnedSpelling(QStringLiteral("kube")),
              learnedSpelling(QStringLiteral("helm")), dictation(QStringLiteral("kube")) };
    // Identifier 7 exists only in one case, so elsewhere this also asks about leaving out an item
    // that is not there.
    std::vector<std::optional<QUuid>> besides { std::nullopt };
    for (int n = 1; n <= 7; ++n)
        besides.push_back(uuid(n));
    for (const SyncValue& probe : probes) {
        // Identifier 8 is never held, so it asks as a newcomer; the others may be holders
        // themselves and must not block their own value.
        for (int asking = 1; asking <= 8; ++asking) {
            for (const std::optional<QUuid>& gone : besides) {
                // The scan sees a copy with the item really removed, while the index is only told
                // to overlook it.
                LibraryData without = library;
                if (gone)
                    LibrarySync::removeItem(*gone, without);
                EXPECT_EQ(index.duplicateItemID(uuid(asking), probe, gone),
                    LibrarySync::duplicateItemID(uuid(asking), probe, without))
                    << probe.toJson().dump() << " asked by " << asking << " without "
                    << (gone ? gone->toString().toStdString() : "none");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, LibraryKeyIndexChangeTest, testing::ValuesIn(changeCases),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// A value comes in when no other item holds its key, or the one holding it goes; a learned
// spelling new to the library only while fewer than the limit are held.
TEST(LibraryKeyIndexTest, AdoptsByKeyAndTheLearnedSpellingsLimit)
{
    LibraryData library;
    library.words.push_back(word(1, QStringLiteral("kube")));
    // Fills the learned spellings exactly to the limit. The two letters keep the keys distinct: 0
    // gives Spellaa and 27 gives Spellbb.
    for (int i = 0; i < int(LibrarySync::mostSyncedLearnedSpellings); ++i) {
        const QString spelling = QStringLiteral("Spell") + QChar(u'a' + i / 26) + QChar(u'a' + i % 26);
        library.syncLearnedSpellings.push_back({ uuid(1000 + i), spelling, spelling });
    }
    struct Case {
        int id;
        SyncValue value;
        std::optional<int> besides;
        bool adopted;
    };
    // At the limit, Brandnew needs a place: leaving out spelling 1001 frees one, leaving out word
    // 1 does not. Item 1000 already has its place and may be renamed. The value spellaa is blocked
    // by 1000 until that item goes, which frees both key and place.
    const Case cases[] = {
        { 2, spokenWord(QStringLiteral("KUBE")), std::nullopt, false },
        { 2, spokenWord(QStringLiteral("KUBE")), 1, true },
        { 1, spokenWord(QStringLiteral("kube")), std::nullopt, true },
        { 2, dictation(QStringLiteral("kube")), std::nullopt, false },
        { 2, learnedSpelling(QStringLiteral("Brandnew")), std::nullopt, false },
        { 1000, learnedSpelling(QStringLiteral("Renamed")), std::nullopt, true },
        { 2, learnedSpelling(QStringLiteral("spellaa")), std::nullopt, false },
        { 2, learnedSpelling(QStringLiteral("spellaa")), 1000, true },
        { 2, learnedSpelling(QStringLiteral("Brandnew")), 1001, true },
        { 2, learnedSpelling(QStringLiteral("Brandnew")), 1, false },
    };
    const LibrarySync::LibraryKeyIndex index(library);
    for (const Case& c : cases) {
        const std::optional<QUuid> besides = c.besides ? std::optional(uuid(*c.besides)) : std::nullopt;
        EXPECT_EQ(index.canAdopt(uuid(c.id), c.value, besides), c.adopted)
            << c.value.toJson().dump() << " as " << c.id << " besides " << c.besides.value_or(0);
    }
}

} // namespace
