#include "personalize/LiveCorrectionBoxAccess.h"

#include "platform/AccessibilityThread.h"
#include "platform/SecureInput.h"
#include "platform/Workspace.h"

namespace cantomelle {

namespace {

constexpr Seconds kMessagingTimeout { 0.25 };

std::optional<QString> bundleIdentifierOf(Workspace& workspace, qint64 processIdentifier)
{
    if (const auto running = workspace.runningApplication(processIdentifier); running && running->bundleIdentifier)
        return running->bundleIdentifier;
    // Without a window manager only the application in front is known by its window.
    const std::optional<RunningApplication> front = workspace.frontmostApplication();
    return front && front->processIdentifier == processIdentifier ? front->bundleIdentifier : std::nullopt;
}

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
    access.bundleID = [&workspace, processIdentifier] { return bundleIdentifierOf(workspace, processIdentifier); };
    access.attribute = [field](AccessibilityAttribute attribute) {
        return field ? field->attribute(attribute) : AccessibilityRead::failed(AccessibilityError::invalidElement);
    };
    access.stringForRange = [field](AccessibilityRange range) {
        return field ? field->stringForRange(range) : AccessibilityRead::failed(AccessibilityError::invalidElement);
    };
    return access;
}

namespace {

// The desktop's part of the live access, read on the main thread.
struct DesktopAnswers {
    bool notSecure = false;
    bool frontmost = false;
    std::optional<QString> bundleID;
};

DesktopAnswers desktopAnswers(Workspace& workspace, SecureInput& secureInput, qint64 processIdentifier)
{
    DesktopAnswers answers;
    answers.notSecure = !secureInput.isEnabled();
    const std::optional<RunningApplication> front = workspace.frontmostApplication();
    answers.frontmost = front && front->processIdentifier == processIdentifier;
    answers.bundleID = bundleIdentifierOf(workspace, processIdentifier);
    return answers;
}

// Runs on the accessibility thread; the desktop's answers are the ones read just before.
std::optional<CorrectionSnapshot> readField(AccessibilityClient& accessibility, Workspace& workspace,
    SecureInput& secureInput, qint64 processIdentifier, const ElementRef& field, const DesktopAnswers& answers)
{
    CorrectionBoxAccess access = liveCorrectionBoxAccess(accessibility, workspace, secureInput, processIdentifier, field);
    access.notSecure = [answers] { return answers.notSecure; };
    access.frontmost = [answers] { return answers.frontmost; };
    access.bundleID = [answers] { return answers.bundleID; };
    return access.readSnapshot();
}

} // namespace

QCoro::Task<std::optional<CorrectionSnapshot>> readLiveCorrectionSnapshot(AccessibilityClient& accessibility,
    Workspace& workspace, SecureInput& secureInput, qint64 processIdentifier, ElementRef field, CancelToken token)
{
    const DesktopAnswers before = desktopAnswers(workspace, secureInput, processIdentifier);
    if (!before.notSecure || !before.frontmost)
        co_return std::nullopt;
    const auto read = [&accessibility, &workspace, &secureInput, processIdentifier, field, before] {
        return readField(accessibility, workspace, secureInput, processIdentifier, field, before);
    };
    const std::optional<std::optional<CorrectionSnapshot>> snapshot
        = co_await runOnAccessibilityThread(accessibility, kMessagingTimeout, read, std::move(token));
    if (!snapshot || !*snapshot)
        co_return std::nullopt;
    // The field may have changed hands while it was read.
    const DesktopAnswers after = desktopAnswers(workspace, secureInput, processIdentifier);
    if (!after.notSecure || !after.frontmost)
        co_return std::nullopt;
    co_return *snapshot;
}

} // namespace cantomelle
