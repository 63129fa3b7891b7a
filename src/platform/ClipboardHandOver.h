#pragma once

#include "runtime/CancelToken.h"
#include "runtime/Clock.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace cantomelle {

// Where this process serves the clipboard itself: returns once `fetched` says another client
// asked for the contents, `timeout` passed or `token` was cancelled, keeping the event loop
// free meanwhile.
QCoro::Task<void> waitForClipboardFetch(std::function<bool()> fetched, Seconds timeout, CancelToken token);

} // namespace cantomelle
