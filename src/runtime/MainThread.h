#pragma once

#include <functional>

namespace cantomelle {

// Runs `work` on the main (GUI) thread on a later turn of the event loop.
// Safe to call from any thread once the application object exists.
void postToMain(std::function<void()> work);

bool isMainThread();

// Posts that have not run yet; lets tests drain the loop without waiting in real time.
int pendingMainPosts();

} // namespace cantomelle
