#include "input/insertion/TargetCapture.h"

#include "input/insertion/AccessibilityReads.h"
#include "input/insertion/DestinationClassifier.h"
#include "input/insertion/FocusedFieldText.h"
#include "input/insertion/StyleRuleCatalog.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "runtime/Clock.h"

namespace cantomelle {

namespace {

using A = AccessibilityAttribute;
using Event = InputDiagnosticEvent;

const QString kSecureTextField = QStringLiteral("AXSecureTextField");

bool onManualAccessibilityList(const std::optional<QString>& bundleID)
{
    return bundleID == QLatin1String("com.anthropic.claudefordesktop") || bundleID == QLatin1String("com.t3tools.t3code");
}

} // namespace

bool TargetCapture::isFrontmost(qint64 pid)
{
    const auto front = m_platform.workspace.frontmostApplication();
    return front && front->processIdentifier == pid;
}

bool TargetCapture::isStillFocused(qint64 pid, const ElementRef& element)
{
    if (!element || !isFrontmost(pid))
        return false;
    const ElementRef application = m_platform.accessibility.applicationElement(pid);
    if (!application)
        return false;
    application->setMessagingTimeout(messagingTimeout);
    const ElementRef focused = elementAttribute(*application, A::focusedElement);
    return focused && focused->isSameElement(*element) && isFrontmost(pid);
}

ElementRef TargetCapture::focusedElementOf(const RunningApplication& application, const ElementRef& applicationElement,
                                           bool manual)
{
    const qint64 pid = application.processIdentifier;
    if (isFrontmost(pid)) {
        ElementRef focused = elementAttribute(*applicationElement, A::focusedElement);
        if (focused && isFrontmost(pid))
            return focused;
    }
    if (manual && isFrontmost(pid) && isFrontmost(pid) && !m_platform.secureInput.isEnabled()) {
        if (applicationElement->setAttribute(A::manualAccessibility, true) == AccessibilityError::success
            && isFrontmost(pid)) {
            ElementRef focused = elementAttribute(*applicationElement, A::focusedElement);
            if (focused && isFrontmost(pid))
                return focused;
        }
    }
    return nullptr;
}

std::optional<Target> TargetCapture::captureInsertionTarget(const QUuid& captureID, bool classifies,
                                                            const std::function<void()>& onBlocked)
{
    return capture(captureID, classifies, onBlocked, captureID);
}

std::optional<Target> TargetCapture::capture(const QUuid& captureID, bool classifies,
                                             const std::function<void()>& onBlocked, const QUuid& diagnosticID)
{
    InputDiagnostics& diagnostics = m_platform.diagnostics;
    const auto blocked = [&] {
        if (onBlocked)
            onBlocked();
        diagnostics.record(Event::targetSecure, diagnosticID);
        return std::nullopt;
    };

    if (!m_platform.accessibility.isTrusted()) {
        diagnostics.record(Event::targetPermission, diagnosticID);
        return std::nullopt;
    }
    const std::optional<RunningApplication> application = m_platform.workspace.frontmostApplication();
    if (!application || application->processIdentifier == m_platform.workspace.currentProcessIdentifier()) {
        diagnostics.record(Event::targetOwnApp, diagnosticID);
        return std::nullopt;
    }
    const qint64 pid = application->processIdentifier;
    const ElementRef applicationElement = m_platform.accessibility.applicationElement(pid);
    if (!applicationElement) {
        diagnostics.record(Event::targetFocus, diagnosticID);
        return std::nullopt;
    }
    applicationElement->setMessagingTimeout(messagingTimeout);
    const bool secureInput = m_platform.secureInput.isEnabled();
    const bool manual = classifies && !secureInput && onManualAccessibilityList(application->bundleIdentifier);

    const ElementRef element = focusedElementOf(*application, applicationElement, manual);
    if (!element) {
        diagnostics.record(Event::targetFocus, diagnosticID);
        return std::nullopt;
    }
    element->setMessagingTimeout(messagingTimeout);
    if (stringAttribute(*element, A::subrole) == kSecureTextField)
        return blocked();
    if (pasteRouteForField(m_platform, *application, *element) == PasteRoute::blocked)
        return blocked();

    const CleanupContext context = classifyCleanupContext(m_platform.styleRules, *application, element, classifies);

    if (!isFrontmost(pid) || !isStillFocused(pid, element))
        return std::nullopt;
    if (pasteRouteForField(m_platform, *application, *element) == PasteRoute::blocked)
        return blocked();

    const std::optional<QString> value = readFocusedFieldText(*element);
    if (!value) {
        diagnostics.record(Event::targetValue, diagnosticID);
        return std::nullopt;
    }
    const AccessibilityRead selection = element->attribute(A::selectedTextRange);
    const AccessibilityRange* range = selection.as<AccessibilityRange>();
    if (!range) {
        diagnostics.record(Event::targetSelection, diagnosticID);
        return std::nullopt;
    }
    if (!valueReplacingRange(*value, *range, QString()))
        return std::nullopt;

    if (!isFrontmost(pid) || !isStillFocused(pid, element))
        return std::nullopt;
    if (pasteRouteForField(m_platform, *application, *element) == PasteRoute::blocked)
        return blocked();

    diagnostics.record(Event::captured, diagnosticID);
    return Target{pid, element, *value, *range, captureID, context};
}

QCoro::Task<std::optional<Target>> TargetCapture::retryTargetCapture(std::function<std::optional<Target>()> capture,
                                                                     std::function<bool()> keepTrying,
                                                                     CancelToken token)
{
    if (token.isCancelled())
        co_return std::nullopt;
    const Seconds deadline = clock().now() + retryWindow;
    if (auto target = capture())
        co_return target;
    const auto mayGoOn = [&] { return !token.isCancelled() && clock().now() < deadline && keepTrying(); };
    for (int retry = 1; retry <= maximumRetries; ++retry) {
        if (!mayGoOn())
            co_return std::nullopt;
        try {
            co_await clock().sleepFor(retryPause, token);
        } catch (const Cancelled&) {
            co_return std::nullopt;
        }
        if (!mayGoOn())
            co_return std::nullopt;
        auto target = capture();
        if (target)
            co_return keepTrying() ? std::move(target) : std::nullopt;
    }
    co_return std::nullopt;
}

std::optional<FocusedField> TargetCapture::currentFocusedField()
{
    if (!m_platform.accessibility.isTrusted())
        return std::nullopt;
    const std::optional<RunningApplication> application = m_platform.workspace.frontmostApplication();
    if (!application || application->processIdentifier == m_platform.workspace.currentProcessIdentifier())
        return std::nullopt;
    const ElementRef applicationElement = m_platform.accessibility.applicationElement(application->processIdentifier);
    if (!applicationElement)
        return std::nullopt;
    applicationElement->setMessagingTimeout(messagingTimeout);
    const ElementRef element = elementAttribute(*applicationElement, A::focusedElement);
    if (!element)
        return std::nullopt;
    element->setMessagingTimeout(messagingTimeout);
    if (stringAttribute(*element, A::subrole) == kSecureTextField || m_platform.secureInput.isEnabled())
        return std::nullopt;
    return FocusedField{application->processIdentifier, element,
                        classifyCleanupContext(m_platform.styleRules, *application, element, true)};
}

bool TargetCapture::isStillCurrent(const Target& target)
{
    const std::optional<Target> fresh = capture(QUuid::createUuid(), false, {}, target.captureID);
    if (!fresh)
        return false;
    InputDiagnostics& diagnostics = m_platform.diagnostics;
    if (fresh->pid != target.pid) {
        diagnostics.record(Event::targetChangedApp, target.captureID);
        return false;
    }
    if (!target.element || !fresh->element->isSameElement(*target.element)) {
        diagnostics.record(Event::targetChangedField, target.captureID);
        return false;
    }
    if (fresh->value != target.value) {
        diagnostics.record(Event::targetChangedValue, target.captureID);
        return false;
    }
    if (fresh->range != target.range) {
        diagnostics.record(Event::targetChangedSelection, target.captureID);
        return false;
    }
    return true;
}

PasteRoute TargetCapture::pasteRoute(const Target& target)
{
    const std::optional<RunningApplication> front = m_platform.workspace.frontmostApplication();
    if (!front || front->processIdentifier != target.pid || !isStillFocused(target.pid, target.element))
        return PasteRoute::blocked;
    return pasteRouteForField(m_platform, *front, *target.element);
}

} // namespace cantomelle
