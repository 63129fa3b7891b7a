#pragma once

#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace cantomelle::test {

// Counts the SQLite calls made on the thread that created the probe (the main thread): every
// connection opened while the probe lives, and every statement it starts and its close.
// One probe at a time.
class SqliteThreadProbe {
public:
    SqliteThreadProbe()
    {
        state().mainThread = std::this_thread::get_id();
        state().onMain = 0;
        state().opened = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&onOpen));
    }
    ~SqliteThreadProbe() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&onOpen)); }
    SqliteThreadProbe(const SqliteThreadProbe&) = delete;
    SqliteThreadProbe& operator=(const SqliteThreadProbe&) = delete;

    int callsOnMainThread() const { return state().onMain; }
    int connectionsOpened() const { return state().opened; }

private:
    struct State {
        std::thread::id mainThread;
        std::atomic<int> onMain { 0 };
        std::atomic<int> opened { 0 };
    };
    static State& state()
    {
        static State s;
        return s;
    }
    static void note()
    {
        if (std::this_thread::get_id() == state().mainThread)
            ++state().onMain;
    }
    static int onTrace(unsigned, void*, void*, void*)
    {
        note();
        return 0;
    }
    static int onOpen(sqlite3* db, const char**, const sqlite3_api_routines*)
    {
        ++state().opened;
        note();
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE, &onTrace, nullptr);
        return SQLITE_OK;
    }
};

} // namespace cantomelle::test
