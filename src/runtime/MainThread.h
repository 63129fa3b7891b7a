#pragma once

#include <functional>

namespace cantomelle {

// Runs `work` on the main (GUI) thread on a later turn of the event loop.
// Safe to call from any thread once the application object exists.
void postToMain(std::function<void()> work);

bool isMainThread();

// Posts that have not run yet; lets tests drain the loop without waiting in real time.
int pendingMainPosts();

// Runs the work posted to the main thread, and deletes the objects given to deleteLater, until
// none is left (bounded): for the end of the program, when the event loop runs no more.
void runPostedWork();

} // namespace cantomelle
