#pragma once

#include "platform/UpdateFrameworkDelegate.h"

namespace cantomelle {

// Holds the framework to the built-in feed and to the items the policy accepts.
class UpdaterDelegate final : public UpdateFrameworkDelegate {
public:
    QString feedAddress() const override;
    // Refuses with "feed" unless the updater would read the built-in feed.
    std::optional<QString> mayCheck(const std::optional<QUrl>& currentFeed) const override;
    // Refuses with "item(" and the item refusal's name ")", and logs it.
    std::optional<QString> shouldProceed(const UpdateItem& item) const override;
    bool allowsReleaseNotes(const UpdateItem& item) const override;
};

} // namespace cantomelle
