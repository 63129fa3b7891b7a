#pragma once

#include "platform/FrameworkUpdater.h"
#include "platform/UpdateFrameworkDelegate.h"
#include "platform/UpdateUserDriver.h"

#include <memory>

namespace cantomelle {

// The application update framework: a signed feed, its updater and its standard user driver.
class UpdateFramework {
public:
    virtual ~UpdateFramework() = default;

    // The framework's own windows and alerts, with no delegate of their own.
    virtual std::unique_ptr<UpdateUserDriver> makeStandardUserDriver() = 0;
    // An updater over this application that talks to the user through `driver` and asks
    // `delegate`; both outlive it.
    virtual std::unique_ptr<FrameworkUpdater> makeUpdater(UpdateUserDriver& driver, UpdateFrameworkDelegate& delegate)
        = 0;
};

} // namespace cantomelle
