#pragma once

#include "personalize/CorrectionBoxAccess.h"

namespace cantomelle {

class AccessibilityClient;
class SecureInput;
class Workspace;

// The live access to one field of the application with `processIdentifier`: a fresh
// application element for each read, and every call bounded by a 0.25 s messaging timeout.
// The references must outlive the access.
CorrectionBoxAccess liveCorrectionBoxAccess(AccessibilityClient& accessibility, Workspace& workspace,
    SecureInput& secureInput, qint64 processIdentifier, ElementRef field);

// One read of the field through the live access.
std::optional<CorrectionSnapshot> readLiveCorrectionSnapshot(AccessibilityClient& accessibility,
    Workspace& workspace, SecureInput& secureInput, qint64 processIdentifier, const ElementRef& field);

} // namespace cantomelle
