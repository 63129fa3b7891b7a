#pragma once

#include "DesktopUser.h"

#include "support/EventLoop.h"

#include <QString>

namespace cantomelle::test {

inline const QString kSetupGuideTitle = QStringLiteral("Set up Cantomelle");

// A first launch opens its guided setup after it reports ready, and the guide takes the focus
// when it comes. A test that fronts another window waits for it first, so that the guide does
// not come up over that window later.
inline bool waitForSetupGuide(DesktopUser& user, qint64 pid, int timeoutMs)
{
    return processEventsUntil([&] { return user.shownWindowTitled(pid, kSetupGuideTitle).has_value(); }, timeoutMs);
}

} // namespace cantomelle::test
