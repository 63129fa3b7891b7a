#pragma once

#include "personalize/CorrectionBoxAccess.h"
#include "runtime/CancelToken.h"

#include <qcoro/qcorotask.h>

namespace cantomelle {

class AccessibilityClient;
class SecureInput;
class Workspace;

// The live access to one field of the application with `processIdentifier`: a fresh
// application element for each read, and every call bounded by a 0.25 s messaging timeout.
// Its accessibility calls are made on the client's accessibility thread. The references
// must outlive the access.
CorrectionBoxAccess liveCorrectionBoxAccess(AccessibilityClient& accessibility, Workspace& workspace,
    SecureInput& secureInput, qint64 processIdentifier, ElementRef field);

// One read of the field through the live access: the desktop's answers (secure input, the
// application in front and its identifier) on the main thread before and after, the
// field's on the accessibility thread, each call awaited for at most one messaging timeout.
// Cancelling `token` ends the wait for the field at once (at quit, when no timeout fires).
QCoro::Task<std::optional<CorrectionSnapshot>> readLiveCorrectionSnapshot(AccessibilityClient& accessibility,
    Workspace& workspace, SecureInput& secureInput, qint64 processIdentifier, ElementRef field, CancelToken token);

} // namespace cantomelle
