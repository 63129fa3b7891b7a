#include "store/HistoryIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

using namespace cantomelle;

namespace {

std::optional<std::size_t> walk(const SharedList<CaptureResult>& history, const QUuid& id)
{
    const auto found = std::find_if(history.begin(), history.end(), [&](const CaptureResult& c) { return c.id == id; });
    return found == history.end() ? std::nullopt : std::optional(std::size_t(found - history.begin()));
}

class HistoryIndexModel {
public:
    explicit HistoryIndexModel(unsigned seed) : m_random(seed) { }

    CaptureResult fresh()
    {
        CaptureResult capture;
        capture.id = QUuid::createUuid();
        capture.text = QStringLiteral("words");
        capture.createdAt = double(m_random() % 100000);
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
    std::size_t place(const SharedList<CaptureResult>& history) { return m_random() % history.size(); }

    // One change of `history`; a dictation put at the front is told to the index, as the store does.
    void change(SharedList<CaptureResult>& history, HistoryIndex& index)
    {
        const unsigned kind = m_random() % 12;
        if (history.empty() || kind < 4) {
            history.insert(history.begin(), fresh());
            index.insertedAtFront(history);
        } else if (kind == 4) {
            history.insert(history.begin() + std::ptrdiff_t(place(history)), fresh());
        } else if (kind == 5) {
            history.erase(history.begin() + std::ptrdiff_t(place(history)));
        } else if (kind == 6) {
            CaptureResult same = history[place(history)];
            same.text = same.text.toString() + QStringLiteral("!");
            history.replace(place(history), std::move(same));
        } else if (kind == 7) {
            CaptureResult& edited = history.edit(place(history));
            edited.text = edited.text.toString() + QStringLiteral("?");
        } else if (kind == 8) {
            history.replace(place(history), fresh());
        } else if (kind == 9) {
            // Another entry with an id the history holds already.
            CaptureResult twin = history[place(history)];
            history.insert(history.begin() + std::ptrdiff_t(place(history)), std::move(twin));
        } else if (kind == 10) {
            const unsigned mod = 20 + m_random() % 200;
            history.eraseIf([&](const CaptureResult& c) { return qHash(c.id) % mod == 0; });
        } else if (m_random() % 8 == 0) {
            history = m_random() % 2 ? filled(3000) : SharedList<CaptureResult> {};
        } else {
            history.stableSort([](const CaptureResult& a, const CaptureResult& b) { return a.createdAt > b.createdAt; });
        }
        if (m_random() % 3 == 0)
            index.follow(history);
        else if (m_random() % 3 == 0)
            index.letGoUnlessItFits(history);
    }

    std::vector<QUuid> probes(std::size_t count)
    {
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
            ASSERT_EQ(index.find(snapshot, history.empty() ? QUuid() : history.front().id),
                walk(snapshot, history.empty() ? QUuid() : history.front().id));
        }
    }
}

TEST(HistoryIndexTest, AnEmptyHistoryHoldsNothing)
{
    HistoryIndex index;
    EXPECT_EQ(index.find(SharedList<CaptureResult> {}, QUuid::createUuid()), std::nullopt);
}

} // namespace
