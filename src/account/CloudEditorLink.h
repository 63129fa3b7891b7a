#pragma once

#include "account/AccountEditor.h"
#include "livecleanup/cloud/CloudEditingProvider.h"

#include <memory>

namespace cantomelle {

// The account's editor calls on the cloud editing provider, held weakly: once the provider
// is gone there is nobody left to tell.
class CloudEditorLink final : public AccountEditor {
public:
    explicit CloudEditorLink(std::weak_ptr<CloudEditingProvider> provider);

    void setSession(std::optional<CloudEditingSession> session) override;
    bool renewSession(std::optional<CloudEditingSession> session) override;
    void grantConsent(QUuid accountID, QUuid sessionID, bool includesDictionary) override;
    void clearGrant() override;

private:
    std::weak_ptr<CloudEditingProvider> m_provider;
};

} // namespace cantomelle
