#pragma once

#include <random>

namespace cantomelle {
class LibraryStore;
}

namespace cantomelle::test {

class CrashLog;

// Never returns: stores dictations that carry marker words, in the library or the archive
// or both, and asks for removals of one dictation or of all, and retention changes, until
// the process is killed. Its log lines, each written once what it claims is on disk:
//   S <id> <marker> <old>   stored (old: created 30 days ago)
//   R <id> <marker> 0       removal of that dictation recorded
//   A - - 0                 removal of all history recorded
//   T - - 0 / F - - 0       retention of 7 days / forever recorded
// Any failure of the store aborts, so that the parent sees no SIGKILL.
[[noreturn]] void recordAndRemoveHistory(LibraryStore& store, CrashLog& log, std::mt19937& random);

} // namespace cantomelle::test
