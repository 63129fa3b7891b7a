#pragma once

#include "platform/UpdateFramework.h"

namespace cantomelle {

// Linux programs are updated by their package manager or from source: no update framework is
// there, its updater never starts and its driver has nobody to ask.
class NoUpdateFramework final : public UpdateFramework {
public:
    static inline const QString unavailable = QStringLiteral("No update framework is available on this system.");

    std::unique_ptr<UpdateUserDriver> makeStandardUserDriver() override;
    std::unique_ptr<FrameworkUpdater> makeUpdater(UpdateUserDriver& driver, UpdateFrameworkDelegate& delegate) override;
};

} // namespace cantomelle
