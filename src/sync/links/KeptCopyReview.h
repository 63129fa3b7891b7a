#pragma once

#include "sync/links/KeptCopy.h"

#include <QUuid>

namespace cantomelle {

// One kept copy prepared for the keep-or-remove decision. It is honoured only while the
// device state's consent is still the one it was built under.
struct KeptCopyReview {
    // The sync client that built the review, and its account.
    QUuid clientID;
    QUuid accountID;
    QUuid consentID;
    KeptCopy copy;

    QString id() const { return copy.id(); }
};

} // namespace cantomelle
