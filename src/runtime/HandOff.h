#pragma once

// Tells ThreadSanitizer of a hand-off between threads that goes through locks it cannot see
// (Qt's and GLib's, which are not built with it): everything the thread that calls
// `handOver(token)` wrote comes before what the thread that then calls `takeOver(token)` does.
// Nothing in other builds.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace cantomelle {

inline void handOver([[maybe_unused]] void* token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(token);
#endif
}

inline void takeOver([[maybe_unused]] void* token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(token);
#endif
}

} // namespace cantomelle
