/*
 * Polls `fetched` between 5 ms sleeps, testing it before the deadline, so contents already fetched
 * return without any sleep.
 */
#include "platform/ClipboardHandOver.h"

namespace cantomelle {

QCoro::Task<void> waitForClipboardFetch(std::function<bool()> fetched, Seconds timeout, CancelToken token)
{
    const Seconds deadline = clock().now() + timeout;
    while (!fetched() && clock().now() < deadline && !token.isCancelled()) {
        try {
            co_await clock().sleepFor(Seconds(0.005), token);
        } catch (const Cancelled&) {
            // Cancelling during a sleep ends the wait normally, as a timeout does.
            co_return;
        }
    }
}

} // namespace cantomelle
