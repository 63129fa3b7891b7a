#pragma once

#include "account/AccountEditor.h"

namespace cantomelle::bench {

// The account's editor when it is not what is measured: it only has to be told.
class SilentEditor final : public AccountEditor {
public:
    void setSession(std::optional<CloudEditingSession>) override { }
    bool renewSession(std::optional<CloudEditingSession>) override { return false; }
    void grantConsent(QUuid, QUuid, bool) override { }
    void clearGrant() override { }
};

} // namespace cantomelle::bench
