/*
 * Checks HistoryIndex, which finds a dictation's place in a history by id, against a plain walk
 * from the front or against places known in advance. A seeded model makes random changes to a long
 * history and tells the index about some of them, so lookups also meet an index that has fallen
 * behind. Further tests aim at the hash table itself with ids that collide, ids that are nearly
 * the same and tables filled to their limit. Repeated ids must give the entry nearest the front,
 * since histories run newest first.
 */
#include "store/HistoryIndex.h"
#include "store/HistoryPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

using namespace cantomelle;

namespace {

// The reference answer: the place of the first entry with this id, so the newest of several, or
// nothing.
std::optional<std::size_t> walk(const SharedList<CaptureResult>& history, const QUuid& id)
{
    const auto found = std::find_if(history.begin(), history.end(), [&](const CaptureResult& c) { return c.id == id; });
    return found == history.end() ? std::nullopt : std::optional(std::size_t(found - history.begin()));
}

// Source of random histories and changes. The seed fixes the kinds of change and the places, but
// the ids come from createUuid() and differ from run to run.
class HistoryIndexModel {
public:
    explicit HistoryIndexModel(unsigned seed) : m_random(seed) { }

    CaptureResult fresh()
    {
        CaptureResult capture;
        capture.id = QUuid::createUuid();
        capture.text = QStringLiteral("words");
        capture.createdAt = double(m_random() % 100000);
        // Ids are never taken out again, so later probes also ask for entries that have since been
        // removed.
        m_known.push_back(capture.id);
        return capture;
    }
    SharedList<CaptureResult> filled(std::size_t count)
    {
        std::vector<CaptureResult> records;
        for (std::size_t i = 0; i < count; ++i)
            records.push_back(fresh());
        return SharedList<CaptureResult>(std::move(records));
    }
    // The history must not be empty, as the remainder is taken by its size.
    std::size_t place(const SharedList<CaptureResult>& history) { return m_random() % history.size(); }

    // One change of `history`; a dictation put at the front is told to the index, as the store does.
    void change(SharedList<CaptureResult>& history, HistoryIndex& index)
    {
        // The kind picks the change: 0 to 3 put a dictation at the front, 4 to 10 are one change
        // each, and 11 refills, empties or sorts the history. An empty history always gets an
        // insertion, which keeps place() valid in the other branches.
        const unsigned kind = m_random() % 12;
        if (history.empty() || kind < 4) {
            history.insert(history.begin(), fresh());
            // The only change the index is told about directly. After the others it has to notice
            // by itself that its places no longer fit.
            index.insertedAtFront(history);
        } else if (kind == 4) {
            history.insert(history.begin() + std::ptrdiff_t(place(history)), fresh());
        } else if (kind == 5) {
            history.erase(history.begin() + std::ptrdiff_t(place(history)));
        } else if (kind == 6) {
            CaptureResult same = history[place(history)];
            same.text = same.text.toString() + QStringLiteral("!");
            // place() is drawn anew, so the copy usually lands on a different entry. That entry's
            // id is lost and the copied id is then held twice.
            history.replace(place(history), std::move(same));
        } else if (kind == 7) {
            // Edits the entry where it stands, so ids and places stay as they were while the
            // contents change.
            CaptureResult& edited = history.edit(place(history));
            edited.text = edited.text.toString() + QStringLiteral("?");
        } else if (kind == 8) {
            history.replace(place(history), fresh());
        } else if (kind == 9) {
            // Another entry with an id the history holds already.
            CaptureResult twin = history[place(history)];
            history.insert(history.begin() + std::ptrdiff_t(place(history)), std::move(twin));
        } else if (kind == 10) {
            // A divisor from 20 to 219 removes a few scattered entries at once, about one in 20 at
            // most on average.
            const unsigned mod = 20 + m_random() % 200;
            history.eraseIf([&](const CaptureResult& c) { return qHash(c.id) % mod == 0; });
        } else if (m_random() % 8 == 0) {
            history = m_random() % 2 ? filled(3000) : SharedList<CaptureResult> {};
        } else {
            // Entries with equal dates keep their order, so copies of one entry do not change
            // places among themselves.
            history.stableSort([](const CaptureResult& a, const CaptureResult& b) { return a.createdAt > b.createdAt; });
        }
        // The index follows in about a third of the steps and may let go in two ninths. In the
        // rest it gets neither call, so the next lookup meets whatever state it was left in.
        if (m_random() % 3 == 0)
            index.follow(history);
        else if (m_random() % 3 == 0)
            index.letGoUnlessItFits(history);
    }

    std::vector<QUuid> probes(std::size_t count)
    {
        // Starts with an id that no history has held, so a miss is probed in every step.
        std::vector<QUuid> out { QUuid::createUuid() };
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(m_known[m_random() % m_known.size()]);
        return out;
    }

private:
    std::mt19937 m_random;
    // Every id handed out, removed ones included.
    std::vector<QUuid> m_known;
};

TEST(HistoryIndexTest, FindsWhatAWalkFindsAfterEveryKindOfChange)
{
    for (const unsigned seed : { 1u, 7u, 42u }) {
        SCOPED_TRACE(seed);
        HistoryIndexModel model(seed);
        SharedList<CaptureResult> history = model.filled(3000);
        HistoryIndex index;
        for (int step = 0; step < 400; ++step) {
            model.change(history, index);
            // A snapshot taken now keeps its places whatever the history does next.
            const SharedList<CaptureResult> snapshot = history;
            for (const QUuid& id : model.probes(20))
                ASSERT_EQ(index.find(history, id), walk(history, id)) << "step " << step;
            // Asks the same index through a second list object with equal contents. For an empty
            // history the null id stands in, and both sides must find nothing.
            ASSERT_EQ(index.find(snapshot, history.empty() ? QUuid() : history.front().id),
                walk(snapshot, history.empty() ? QUuid() : history.front().id));
        }
    }
}

CaptureResult withId(const QUuid& id)
{
    CaptureResult capture;
    capture.id = id;
    capture.text = QStringLiteral("words");
    return capture;
}

// Ids that all start their probe in the last slot of any table up to 1024 slots, so that their
// run of slots wraps round to the first.
std::vector<QUuid> collidingIds(std::size_t count)
{
    // Seeded by the count, so a given count yields the same ids in every run.
    std::mt19937 random(count);
    std::vector<QUuid> ids;
    while (ids.size() < count) {
        const QUuid id { quint32(random()), ushort(random()), ushort(random()), uchar(random()), uchar(random()),
            uchar(random()), uchar(random()), uchar(random()), uchar(random()), uchar(random()), uchar(random()) };
        // The low ten bits of the hash are all set. For a table of 16 slots the low four give slot
        // 15, for one of 128 the low seven give slot 127. About one random id in 1024 passes.
        if ((HistoryPlaces::hashOf(id) & 1023) == 1023)
            ids.push_back(id);
    }
    return ids;
}

// Ids of an imported file that differ in one byte only.
std::vector<QUuid> nearlySameIds(std::size_t count)
{
    std::vector<QUuid> ids;
    // The counter fills the last two bytes: 300 becomes 1 and 44. Ids are distinct up to a count
    // of 65536, and up to 256 they differ in the last byte alone.
    for (std::size_t i = 0; i < count; ++i)
        ids.push_back(QUuid(0x12345678, 0x9abc, 0xdef0, 0, 0, 0, 0, 0, 0, uchar(i >> 8), uchar(i)));
    return ids;
}

// Puts each id at the front in turn, as dictations arrive, checking every id after each.
void expectFoundWhileArriving(const std::vector<QUuid>& ids, const std::vector<QUuid>& absent)
{
    SharedList<CaptureResult> history;
    HistoryIndex index;
    for (std::size_t n = 0; n < ids.size(); ++n) {
        history.insert(history.begin(), withId(ids[n]));
        index.insertedAtFront(history);
        // After arrival n the id that came k-th lies at n - k: with three arrived, n is 2, the
        // first id is at place 2 and the newest at 0. Checking all ids each time shows any that
        // got lost when the table grew.
        for (std::size_t k = 0; k <= n; ++k)
            ASSERT_EQ(index.find(history, ids[k]), std::optional(n - k)) << n << " arrived, id " << k;
        for (const QUuid& id : absent)
            ASSERT_EQ(index.find(history, id), std::nullopt) << n << " arrived";
    }
}

TEST(HistoryIndexTest, IdsThatCollideAreAllFoundAsTheTableGrows)
{
    const std::vector<QUuid> ids = collidingIds(200);
    // The two ids held back collide with the stored ones, so a search for them has to go through
    // the whole run of slots before it may give up. The null id is a third absent one.
    expectFoundWhileArriving(std::vector<QUuid>(ids.begin(), ids.end() - 2), { ids.end()[-2], ids.back(), QUuid() });
}

TEST(HistoryIndexTest, IdsThatDifferInOneByteAreAllFoundAsTheTableGrows)
{
    const std::vector<QUuid> ids = nearlySameIds(200);
    expectFoundWhileArriving(std::vector<QUuid>(ids.begin(), ids.end() - 1), { ids.back() });
}

TEST(HistoryIndexTest, ALongHistoryOfNearlySameIdsIsFoundWhole)
{
    // All but the last id go into one list built at once, so the index has to take in the whole
    // history at the first lookup and not one arrival at a time.
    const std::vector<QUuid> ids = nearlySameIds(60000);
    std::vector<CaptureResult> records;
    for (std::size_t i = 0; i + 1 < ids.size(); ++i)
        records.push_back(withId(ids[i]));
    const SharedList<CaptureResult> history(std::move(records));
    HistoryIndex index;
    for (std::size_t i = 0; i + 1 < ids.size(); ++i)
        ASSERT_EQ(index.find(history, ids[i]), std::optional(i));
    EXPECT_EQ(index.find(history, ids.back()), std::nullopt);
}

TEST(HistoryIndexTest, AbsentIdsEndInATableAtItsLoadLimit)
{
    // 12 of 16 slots and 96 of 128 are as full as the table gets, with or without collisions.
    for (const std::size_t count : { std::size_t(12), std::size_t(96) }) {
        for (const bool colliding : { false, true }) {
            SCOPED_TRACE(testing::Message() << count << (colliding ? " colliding" : " random"));
            // The 20 ids beyond the count are never stored and serve as the absent ones. In the
            // colliding case they start their probe in the same slot as the stored ids.
            std::vector<QUuid> ids = colliding ? collidingIds(count + 20) : std::vector<QUuid>(count + 20);
            if (!colliding)
                std::generate(ids.begin(), ids.end(), [] { return QUuid::createUuid(); });
            std::vector<CaptureResult> records;
            for (std::size_t i = 0; i < count; ++i)
                records.push_back(withId(ids[i]));
            const SharedList<CaptureResult> history(std::move(records));
            HistoryIndex index;
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(index.find(history, ids[i]), std::optional(i));
            // A search for an absent id stops only at a free slot, so a table without one would
            // make this loop run for ever instead of failing.
            for (std::size_t i = count; i < ids.size(); ++i)
                ASSERT_EQ(index.find(history, ids[i]), std::nullopt);
        }
    }
}

TEST(HistoryIndexTest, OfTwoEntriesWithOneIdTheNewerIsFound)
{
    const QUuid twice = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    struct Case {
        const char* name;
        std::vector<QUuid> ids; // newest first
        // Place of the first entry with the repeated id, counted from 0 at the front.
        std::size_t found;
    };
    const Case cases[] = {
        { "side by side", { other, twice, twice }, 1 },
        { "apart", { twice, other, other, twice }, 0 },
        { "three times", { other, twice, other, twice, twice }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CaptureResult> records;
        for (const QUuid& id : c.ids)
            records.push_back(withId(id));
        SharedList<CaptureResult> history(std::move(records));
        HistoryIndex index;
        EXPECT_EQ(index.find(history, twice), std::optional(c.found));
        // Put in front once more, the newest entry is found, and found again after letting go.
        history.insert(history.begin(), withId(twice));
        index.insertedAtFront(history);
        EXPECT_EQ(index.find(history, twice), std::optional<std::size_t>(0));
        EXPECT_EQ(index.find(history, other), walk(history, other));
        // An empty list does not fit what the index holds. The lookup after it must still find the
        // entry at the front of the real history.
        index.letGoUnlessItFits(SharedList<CaptureResult> {});
        EXPECT_EQ(index.find(history, twice), std::optional<std::size_t>(0));
    }
}

TEST(HistoryIndexTest, AnIdPutInFrontAgainAndAgainIsFoundAtTheFront)
{
    // With 40 ids and 200 arrivals each id is put in front five times. At n = 40 the first id is
    // at place 0 and its older copy at 40, and the lookup must give 0. The ids all collide, so the
    // copies compete within one run of slots.
    const std::vector<QUuid> ids = collidingIds(40);
    SharedList<CaptureResult> history;
    HistoryIndex index;
    for (std::size_t n = 0; n < 200; ++n) {
        history.insert(history.begin(), withId(ids[n % ids.size()]));
        index.insertedAtFront(history);
        for (const QUuid& id : ids)
            ASSERT_EQ(index.find(history, id), walk(history, id)) << n;
    }
}

TEST(HistoryIndexTest, AnEmptyHistoryHoldsNothing)
{
    HistoryIndex index;
    // No arrival was told and there is nothing to take in, so the lookup has to cope with an index
    // that has never held anything.
    EXPECT_EQ(index.find(SharedList<CaptureResult> {}, QUuid::createUuid()), std::nullopt);
}

} // namespace
