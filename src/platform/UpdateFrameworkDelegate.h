#pragma once

#include "platform/UpdateItem.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace cantomelle {

// What the update framework asks of the application before it acts. Main thread only.
class UpdateFrameworkDelegate {
public:
    virtual ~UpdateFrameworkDelegate() = default;

    // The feed address to read.
    virtual QString feedAddress() const = 0;
    // None: a check may run with the updater's current feed; else why not, and nothing is checked.
    virtual std::optional<QString> mayCheck(const std::optional<QUrl>& currentFeed) const = 0;
    // None: the framework may go on with the item; else why not.
    virtual std::optional<QString> shouldProceed(const UpdateItem& item) const = 0;
    virtual bool allowsReleaseNotes(const UpdateItem& item) const = 0;
};

} // namespace cantomelle
