#pragma once

#include "updates/UpdateGateError.h"
#include "updates/UpdatePolicy.h"

namespace cantomelle {

// A feed item the policy refused, as the gate's error.
class ItemRefusalError final : public UpdateGateError {
public:
    explicit ItemRefusalError(UpdatePolicy::ItemRefusal refusal) : refusal(refusal) { }
    QString text() const override { return UpdatePolicy::itemRefusalName(refusal); }

    UpdatePolicy::ItemRefusal refusal;
};

} // namespace cantomelle
