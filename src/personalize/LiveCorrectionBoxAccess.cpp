#include "personalize/LiveCorrectionBoxAccess.h"

#include "platform/SecureInput.h"
#include "platform/Workspace.h"

namespace cantomelle {

namespace {

constexpr Seconds kMessagingTimeout { 0.25 };

} // namespace

CorrectionBoxAccess liveCorrectionBoxAccess(AccessibilityClient& accessibility, Workspace& workspace,
    SecureInput& secureInput, qint64 processIdentifier, ElementRef field)
{
    ElementRef application = accessibility.applicationElement(processIdentifier);
    if (application)
        application->setMessagingTimeout(kMessagingTimeout);
    if (field)
        field->setMessagingTimeout(kMessagingTimeout);

    CorrectionBoxAccess access;
    access.notSecure = [&secureInput] { return !secureInput.isEnabled(); };
    access.trusted = [&accessibility] { return accessibility.isTrusted(); };
    access.frontmost = [&workspace, processIdentifier] {
        const std::optional<RunningApplication> front = workspace.frontmostApplication();
        return front && front->processIdentifier == processIdentifier;
    };
    access.focusedIsBox = [application, field] {
        if (!application || !field)
            return false;
        const ElementRef focused = application->attribute(AccessibilityAttribute::focusedElement).element();
        return focused && focused->isSameElement(*field);
    };
    access.bundleID = [&workspace, processIdentifier]() -> std::optional<QString> {
        if (const auto running = workspace.runningApplication(processIdentifier); running && running->bundleIdentifier)
            return running->bundleIdentifier;
        // Without a window manager only the application in front is known by its window.
        const std::optional<RunningApplication> front = workspace.frontmostApplication();
        return front && front->processIdentifier == processIdentifier ? front->bundleIdentifier : std::nullopt;
    };
    access.attribute = [field](AccessibilityAttribute attribute) {
        return field ? field->attribute(attribute) : AccessibilityRead::failed(AccessibilityError::invalidElement);
    };
    access.stringForRange = [field](AccessibilityRange range) {
        return field ? field->stringForRange(range) : AccessibilityRead::failed(AccessibilityError::invalidElement);
    };
    return access;
}

std::optional<CorrectionSnapshot> readLiveCorrectionSnapshot(AccessibilityClient& accessibility,
    Workspace& workspace, SecureInput& secureInput, qint64 processIdentifier, const ElementRef& field)
{
    return liveCorrectionBoxAccess(accessibility, workspace, secureInput, processIdentifier, field).readSnapshot();
}

} // namespace cantomelle
