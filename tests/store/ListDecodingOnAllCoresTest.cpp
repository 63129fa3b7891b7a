#include "store/ListDecodingOnAllCores.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>
#include <vector>

using namespace cantomelle;

namespace {

JsonValue numbers(int count)
{
    Json array = Json::array();
    for (int i = 0; i < count; ++i)
        array.push_back(i);
    return JsonValue(array);
}

// Qt's painting splits a large fill over its global pool and waits for it; a library decode
// holding that pool's threads kept a window from painting until the whole history was read.
TEST(ListDecodingOnAllCoresTest, DecodesOnThreadsOfItsOwnInOrder)
{
    const JsonValue array = numbers(8 * 1'024 + 7);
    std::mutex mutex;
    std::condition_variable joined;
    std::set<std::thread::id> threads;
    bool held = false;
    bool onGlobalPool = false;
    const std::vector<qint64> decoded = decodeListOnAllCores<qint64>(array, QStringLiteral("numbers"),
        [&](const JsonValue& value) {
            std::unique_lock lock(mutex);
            threads.insert(std::this_thread::get_id());
            onGlobalPool = onGlobalPool || QThreadPool::globalInstance()->contains(QThread::currentThread());
            joined.notify_all();
            // The first element waits for a second thread, so that the decode is seen spread.
            if (!std::exchange(held, true))
                joined.wait_for(lock, std::chrono::seconds(30), [&] { return threads.size() > 1; });
            return value.integer();
        });

    std::vector<qint64> expected(8 * 1'024 + 7);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(decoded, expected);
    EXPECT_GT(threads.size(), 1u);
    EXPECT_FALSE(onGlobalPool);
}

} // namespace
