/*
 * Checks that copies of a SharedList share their records until one copy changes, and that changes
 * give what std::vector would. Short lists of strings compare record addresses to tell sharing
 * from copying. Long lists of ints take each change together with a vector model; the two are then
 * compared, and a copy taken beforehand must still hold its old values. A second list is kept
 * beside the changed one wherever copying is under test, because a record held by one list alone
 * is changed in place.
 */
#include "runtime/SharedList.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace cantomelle;

namespace {

SharedList<QString> letters()
{
    return SharedList<QString> { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
}

TEST(SharedListTest, ACopySharesEveryRecord)
{
    const SharedList<QString> list = letters();
    const SharedList<QString> copy = list;
    ASSERT_EQ(copy.size(), 3u);
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(copy.address(i), list.address(i));
    EXPECT_TRUE(copy.sharesRecordsWith(list));
}

TEST(SharedListTest, AChangeCopiesOnlyTheRecordItChanges)
{
    const SharedList<QString> held = letters();
    SharedList<QString> list = held;
    // held still uses this record, so edit must give list a copy of its own before handing out the
    // reference.
    list.edit(1) += QStringLiteral("!");
    EXPECT_EQ(held[1], QStringLiteral("b"));
    EXPECT_EQ(list[1], QStringLiteral("b!"));
    EXPECT_NE(list.address(1), held.address(1));
    EXPECT_EQ(list.address(0), held.address(0));
    EXPECT_EQ(list.address(2), held.address(2));
    // One record of its own is enough to make this false, though the other two are still shared.
    EXPECT_FALSE(list.sharesRecordsWith(held));
}

TEST(SharedListTest, ARecordNoOtherListHoldsIsChangedInPlace)
{
    SharedList<QString> list = letters();
    const QString* before = list.address(0);
    list.edit(0) = QStringLiteral("z");
    EXPECT_EQ(list.address(0), before);
}

TEST(SharedListTest, RemovingNothingKeepsTheListShared)
{
    const SharedList<QString> held = letters();
    SharedList<QString> list = held;
    // The result is the number of records removed: 0 for "x", then 1 for "b", with held untouched
    // both times.
    EXPECT_EQ(list.eraseIf([](const QString& s) { return s == QStringLiteral("x"); }), 0u);
    EXPECT_EQ(list.eraseIf([](const QString& s) { return s == QStringLiteral("b"); }), 1u);
    EXPECT_EQ(list, (SharedList<QString> { QStringLiteral("a"), QStringLiteral("c") }));
    EXPECT_EQ(held, letters()) << "equal by content";
    EXPECT_EQ(held.size(), 3u);
}

TEST(SharedListTest, AnEmptyListTakesEveryChange)
{
    SharedList<QString> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    // begin() of an empty list must be a valid place to insert. "b", then "a" before it, then "c"
    // at the end give the order of letters().
    list.insert(list.begin(), QStringLiteral("b"));
    list.insert(list.begin(), QStringLiteral("a"));
    list.push_back(QStringLiteral("c"));
    EXPECT_EQ(list, letters());
    list.erase(list.begin(), list.end());
    EXPECT_TRUE(list.empty());
}

// Long lists, whose records lie in several chunks: every change matches a plain vector's,
// and a copy taken before it keeps what it held.
struct LongListChange {
    const char* name;
    // A plain function pointer, so the case lambdas cannot capture. Each gets both containers and
    // must make the same change to both.
    void (*change)(SharedList<int>& list, std::vector<int>& model);
};

class SharedListLongTest : public ::testing::TestWithParam<LongListChange> { };

TEST_P(SharedListLongTest, ChangesAsAVectorDoesAndLeavesEarlierCopiesAlone)
{
    // Filled with 0 to 2 999, so each value tells where it first stood and a misplaced record
    // shows.
    std::vector<int> model(3'000);
    for (std::size_t i = 0; i < model.size(); ++i)
        model[i] = int(i);
    SharedList<int> list(model);
    // Taken before the change, so that the change meets shared records; without this copy it could
    // work in place and the copying would go untried.
    const SharedList<int> before = list;
    const std::vector<int> modelBefore = model;

    GetParam().change(list, model);

    ASSERT_EQ(list.size(), model.size());
    EXPECT_TRUE(std::equal(list.begin(), list.end(), model.begin(), model.end()));
    // The comparison above goes by iterators, so indexing is sampled apart: steps of 97 read 31 of
    // 3 000 records.
    for (std::size_t i = 0; i < model.size(); i += 97)
        EXPECT_EQ(list[i], model[i]);
    // front, back and the middle need at least one record, so the case that erases everything
    // passes over them.
    if (!model.empty()) {
        EXPECT_EQ(list.front(), model.front());
        EXPECT_EQ(list.back(), model.back());
        std::vector<int> backwards;
        // Walks from end() down to begin(), so stepping back is tried over the whole list.
        for (auto at = list.end(); at != list.begin();)
            backwards.push_back(*--at);
        EXPECT_TRUE(std::equal(backwards.rbegin(), backwards.rend(), model.begin(), model.end()));
        EXPECT_EQ(*(list.begin() + std::ptrdiff_t(model.size() / 2)), model[model.size() / 2]);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), modelBefore.begin(), modelBefore.end()));
    EXPECT_EQ(before.size(), modelBefore.size());
    // The list built here shares nothing with the changed one, so equality must go by content,
    // however either is divided into chunks.
    EXPECT_EQ(list == SharedList<int>(model), true);
}

INSTANTIATE_TEST_SUITE_P(Changes, SharedListLongTest,
    ::testing::Values(
        LongListChange { "InsertsAtTheFront",
            [](SharedList<int>& list, std::vector<int>& model) {
                for (int i = 0; i < 1'500; ++i) {
                    // Each insert goes before the last one, so the list ends up starting with -1
                    // 499 and counting up to 0, followed by the old records.
                    list.insert(list.begin(), -i);
                    model.insert(model.begin(), -i);
                }
            } },
        LongListChange { "InsertsInTheMiddleAndAtTheEnd",
            [](SharedList<int>& list, std::vector<int>& model) {
                for (int i = 0; i < 1'200; ++i) {
                    // Spreads the places over the list; the + 1 lets at equal the size, which
                    // inserts at the end. For i = 1 the size is 3 002, and 7 919 % 3 003 = 1 913.
                    const auto at = std::ptrdiff_t((i * 7919) % (model.size() + 1));
                    list.insert(list.begin() + at, 10'000 + i);
                    model.insert(model.begin() + at, 10'000 + i);
                    list.push_back(-i);
                    model.push_back(-i);
                }
            } },
        LongListChange { "ErasesRangesAcrossChunks",
            [](SharedList<int>& list, std::vector<int>& model) {
                // Takes 1 400 of 3 000 records and leaves 1 600; the later steps bring that to 1
                // 598 and then 1 596.
                list.erase(list.begin() + 300, list.begin() + 1'700);
                model.erase(model.begin() + 300, model.begin() + 1'700);
                list.erase(list.begin());
                model.erase(model.begin());
                list.erase(list.end() - 1);
                model.erase(model.end() - 1);
                list.erase(list.begin() + 511, list.begin() + 513);
                model.erase(model.begin() + 511, model.begin() + 513);
            } },
        LongListChange { "ErasesEverything",
            [](SharedList<int>& list, std::vector<int>& model) {
                list.erase(list.begin(), list.end());
                model.clear();
            } },
        LongListChange { "RemovesByAPredicate",
            [](SharedList<int>& list, std::vector<int>& model) {
                // First over chunks shared with the copy taken before, then over chunks this
                // list holds alone; a search asks its predicate once of each record.
                const auto odd = [](int v) { return v % 3 == 1 || (v > 600 && v < 1'900); };
                // The limits go beyond the names: odd takes 1, 4, 7 and so on and the whole run
                // from 601 to 1 899, while even takes only even values from 2 102 up.
                const auto even = [](int v) { return v % 2 == 0 && v > 2'100; };
                for (const auto& remove : { std::function<bool(int)>(odd), std::function<bool(int)>(even) }) {
                    std::size_t asked = 0;
                    const auto counted = [&](int v) { return ++asked, remove(v); };
                    // Taken before the removal, since asked must equal the records there were, not
                    // those left.
                    const std::size_t size = model.size();
                    EXPECT_EQ(list.eraseIf(counted), std::size_t(std::count_if(model.begin(), model.end(), remove)));
                    EXPECT_EQ(asked, size);
                    // The model follows last, because count_if above needs the records the list
                    // had before its own removal.
                    std::erase_if(model, remove);
                }
            } },
        LongListChange { "ReplacesEditsAndSorts",
            [](SharedList<int>& list, std::vector<int>& model) {
                // i ends at 2 750, so i + 1 stays within the 3 000 records.
                for (std::size_t i = 0; i < model.size(); i += 250) {
                    list.replace(i, -int(i));
                    model[i] = -int(i);
                    // 251 becomes 256, a value the list already holds, so the sort below meets
                    // duplicates.
                    list.edit(i + 1) += 5;
                    model[i + 1] += 5;
                }
                const auto descending = [](int a, int b) { return a > b; };
                list.stableSort(descending);
                std::stable_sort(model.begin(), model.end(), descending);
            } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SharedListTest, AChangeToALongListKeepsTheRestOfItShared)
{
    std::vector<int> values(5'000, 1);
    const SharedList<int> held(values);
    SharedList<int> list = held;
    list.insert(list.begin(), 0);
    // The insert moves every record up by one, so 4 000 here is 3 999 in held. The same address
    // shows that the record was not copied.
    EXPECT_EQ(list.address(4'000), held.address(3'999));
    // Until this line both lists use the record; now list gets its own, and held keeps 1.
    list.edit(4'000) = 2;
    EXPECT_EQ(held[3'999], 1);
    EXPECT_NE(list.address(4'000), held.address(3'999));
    EXPECT_EQ(list.address(100), held.address(99));
}

} // namespace
