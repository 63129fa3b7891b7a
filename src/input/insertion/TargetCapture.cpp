/*
 * Finds the text field that has keyboard focus in the frontmost application and turns it into a
 * Target, then lets callers check later that this target still holds. Front-application and
 * secure-input checks run on the calling thread, while element reads go through
 * onAccessibilityThread and come back empty when unanswered. Because the user can switch
 * application or field during any such wait, `capture` asks again about front and focus after its
 * slow steps and reads the text only once the paste route is allowed. isStillCurrent runs the same
 * capture again and compares the results, so both must keep reading the field in the same way.
 */
#include "input/insertion/TargetCapture.h"

#include "input/insertion/AccessibilityReads.h"
#include "input/insertion/DestinationClassifier.h"
#include "input/insertion/FocusedFieldText.h"
#include "input/insertion/StyleRuleCatalog.h"
#include "input/insertion/TerminalWindow.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "runtime/Clock.h"

namespace cantomelle {

namespace {

using A = AccessibilityAttribute;
using Event = InputDiagnosticEvent;

const QString kSecureTextField = QStringLiteral("AXSecureTextField");

bool onManualAccessibilityList(const std::optional<QString>& bundleID)
{
    // An absent bundle identifier equals neither string, so such an application is never on the
    // list.
    return bundleID == QLatin1String("com.anthropic.claudefordesktop") || bundleID == QLatin1String("com.t3tools.t3code");
}

// What a capture reads of the field once it is known to be the focused one.
struct FieldContents {
    std::optional<QString> value;
    // Stays empty when there is no value or when the answer is not a range; `capture` reports
    // these two cases as different events.
    std::optional<AccessibilityRange> selection;
    bool multiline = false;
};

FieldContents readFieldContents(AccessibilityElement& element)
{
    FieldContents contents;
    contents.value = readFocusedFieldText(element);
    // Without a value a selection has nothing to refer to, so the remaining reads are skipped.
    if (!contents.value)
        return contents;
    const AccessibilityRead selection = element.attribute(A::selectedTextRange);
    if (const AccessibilityRange* range = selection.as<AccessibilityRange>())
        contents.selection = *range;
    contents.multiline = isMultilineElement(element);
    return contents;
}

} // namespace

bool TargetCapture::isFrontmost(qint64 pid)
{
    const auto front = m_platform.workspace.frontmostApplication();
    return front && front->processIdentifier == pid;
}

QCoro::Task<bool> TargetCapture::isTrusted()
{
    AccessibilityClient& client = m_platform.accessibility;
    const auto job = [&client] { return client.isTrusted(); };
    const std::optional<bool> trusted = co_await onAccessibilityThread(job);
    // An unanswered check counts as not trusted, so `capture` then records targetPermission.
    co_return trusted.value_or(false);
}

QCoro::Task<std::optional<ElementRef>> TargetCapture::readApplicationElement(qint64 pid)
{
    AccessibilityClient& client = m_platform.accessibility;
    const auto job = [&client, pid] {
        ElementRef element = client.applicationElement(pid);
        // The element may be null here. It is passed on as a filled optional holding null, which
        // `capture` tells apart from an empty optional.
        if (element)
            element->setMessagingTimeout(messagingTimeout);
        return element;
    };
    co_return co_await onAccessibilityThread(job);
}

QCoro::Task<ElementRef> TargetCapture::applicationElement(qint64 pid)
{
    std::optional<ElementRef> application = co_await readApplicationElement(pid);
    // Folds "no answer" and "no such application" into one null element, for callers that treat
    // both alike.
    co_return application.value_or(ElementRef());
}

// `applicationElement` must not be null, since the job dereferences it unchecked. Null comes back
// both when nothing is focused and when the read goes unanswered.
QCoro::Task<ElementRef> TargetCapture::focusedElement(ElementRef applicationElement)
{
    const auto job = [applicationElement] {
        ElementRef element = elementAttribute(*applicationElement, A::focusedElement);
        if (element)
            element->setMessagingTimeout(messagingTimeout);
        return element;
    };
    std::optional<ElementRef> focused = co_await onAccessibilityThread(job);
    co_return focused.value_or(ElementRef());
}

// Has three outcomes: an empty result means the question went unanswered. `capture` then gives up,
// and currentFocusedField treats the field as secure.
QCoro::Task<std::optional<bool>> TargetCapture::isSecureTextField(ElementRef element)
{
    const auto job = [element] { return stringAttribute(*element, A::subrole) == kSecureTextField; };
    co_return co_await onAccessibilityThread(job);
}

QCoro::Task<bool> TargetCapture::isStillFocused(qint64 pid, ElementRef element)
{
    // This check comes first because it needs no accessibility read and also keeps a null element
    // from being dereferenced in the job.
    if (!element || !isFrontmost(pid))
        co_return false;
    AccessibilityClient& client = m_platform.accessibility;
    const auto job = [&client, pid, element] {
        const ElementRef application = client.applicationElement(pid);
        if (!application)
            return false;
        application->setMessagingTimeout(messagingTimeout);
        const ElementRef focused = elementAttribute(*application, A::focusedElement);
        return focused && focused->isSameElement(*element);
    };
    const std::optional<bool> same = co_await onAccessibilityThread(job);
    // The front application is checked a second time because it can change while the job runs; a
    // matching element in an application that has gone to the back is not enough.
    co_return same.value_or(false) && isFrontmost(pid);
}

// Returns an element only if the application is in front both before and after the read. With
// `manual`, a first attempt that finds nothing is followed by switching on the manual
// accessibility attribute and reading once more.
QCoro::Task<ElementRef> TargetCapture::focusedElementOf(RunningApplication application, ElementRef applicationElement,
                                                        bool manual)
{
    const qint64 pid = application.processIdentifier;
    if (isFrontmost(pid)) {
        ElementRef focused = co_await focusedElement(applicationElement);
        if (focused && isFrontmost(pid))
            co_return focused;
    }
    if (manual && isFrontmost(pid) && isFrontmost(pid) && !m_platform.secureInput.isEnabled()) {
        const auto job
            = [applicationElement] { return applicationElement->setAttribute(A::manualAccessibility, true); };
        const std::optional<AccessibilityError> set = co_await onAccessibilityThread(job);
        // An unanswered call leaves `set` empty, which does not equal success, so a timeout skips
        // the second read just as an error does.
        if (set == AccessibilityError::success && isFrontmost(pid)) {
            ElementRef focused = co_await focusedElement(applicationElement);
            if (focused && isFrontmost(pid))
                co_return focused;
        }
    }
    co_return ElementRef();
}

QCoro::Task<std::optional<PasteRoute>> TargetCapture::readPasteRoute(RunningApplication application, ElementRef element)
{
    // A null element is a definite refusal, unlike the empty result of an unanswered read.
    // routeAllows calls `onBlocked` for the first and stays silent for the second.
    if (!element)
        co_return PasteRoute::blocked;
    // Read before the job starts and copied into it, so the route is judged by the secure input
    // state at this moment, not at the time the job runs.
    const SecureInputState secureInput = secureInputState(m_platform, application.processIdentifier);
    const auto job
        = [secureInput, application, element] { return pasteRouteForField(secureInput, application, *element); };
    co_return co_await onAccessibilityThread(job);
}

QCoro::Task<PasteRoute> TargetCapture::pasteRouteFor(RunningApplication application, ElementRef element)
{
    const std::optional<PasteRoute> route = co_await readPasteRoute(std::move(application), std::move(element));
    // Callers of this method cannot see a timeout; it is answered as blocked, so nothing is pasted
    // on an unknown route.
    co_return route.value_or(PasteRoute::blocked);
}

QCoro::Task<bool> TargetCapture::routeAllows(RunningApplication application, ElementRef element,
                                             std::function<void()> onBlocked)
{
    const std::optional<PasteRoute> route = co_await readPasteRoute(std::move(application), std::move(element));
    // `onBlocked` must hold a callable, as calling an empty std::function throws. `capture` meets
    // this by passing its own `blocked` wrapper, which tolerates an empty callback.
    if (route == PasteRoute::blocked)
        onBlocked();
    co_return route && *route != PasteRoute::blocked;
}

QCoro::Task<bool> TargetCapture::stillHolds(RunningApplication application, ElementRef element,
                                            std::function<void()> onBlocked)
{
    const qint64 pid = application.processIdentifier;
    if (!isFrontmost(pid))
        co_return false;
    if (!co_await isStillFocused(pid, element))
        co_return false;
    // The route comes last because reading it says nothing about focus; the two checks above must
    // already have passed.
    co_return co_await routeAllows(std::move(application), std::move(element), std::move(onBlocked));
}

QCoro::Task<std::optional<QString>> TargetCapture::fieldText(ElementRef element)
{
    if (!element)
        co_return std::nullopt;
    const auto job = [element] { return readFocusedFieldText(*element); };
    std::optional<std::optional<QString>> text = co_await onAccessibilityThread(job);
    // The outer optional is empty on a timeout and the inner one when the field gave no text;
    // callers get the same empty result for both.
    co_return text.value_or(std::nullopt);
}

QCoro::Task<std::optional<Target>> TargetCapture::captureInsertionTarget(QUuid captureID, bool classifies,
                                                                         std::function<void()> onBlocked)
{
    // The capture's own ID also labels its diagnostics. isStillCurrent passes two different IDs
    // instead, so that the events of a check are filed under the target being checked.
    co_return co_await capture(captureID, classifies, std::move(onBlocked), captureID);
}

QCoro::Task<std::optional<Target>> TargetCapture::capture(QUuid captureID, bool classifies,
                                                          std::function<void()> onBlocked, QUuid diagnosticID)
{
    InputDiagnostics& diagnostics = m_platform.diagnostics;
    // Captures by reference, which works because the parameters and locals live in this
    // coroutine's frame and each call given a copy of `blocked` is awaited before the frame ends.
    const std::function<void()> blocked = [&] {
        if (onBlocked)
            onBlocked();
        diagnostics.record(Event::targetSecure, diagnosticID);
    };

    if (!co_await isTrusted()) {
        diagnostics.record(Event::targetPermission, diagnosticID);
        co_return std::nullopt;
    }
    const std::optional<RunningApplication> application = m_platform.workspace.frontmostApplication();
    // This application's own windows are refused as destinations, and having no frontmost
    // application ends the same way.
    if (!application || application->processIdentifier == m_platform.workspace.currentProcessIdentifier()) {
        diagnostics.record(Event::targetOwnApp, diagnosticID);
        co_return std::nullopt;
    }
    const qint64 pid = application->processIdentifier;
    const std::optional<ElementRef> applicationRead = co_await readApplicationElement(pid);
    const ElementRef applicationElement = applicationRead.value_or(ElementRef());
    if (!applicationElement) {
        // A known terminal that answered nothing because it has no accessibility at all gets
        // the text by its paste keys; an application that shows its tree but no focused
        // field never does.
        const std::optional<PasteKeys> keys = applicationRead ? pasteKeysOfTerminalWindow(*application) : std::nullopt;
        if (keys && m_platform.secureInput.isEnabled()) {
            blocked();
            co_return std::nullopt;
        }
        // The terminal must still be in front after the wait. If it is not, the capture falls
        // through to targetFocus, as it does for a timeout or an application that is not a known
        // terminal.
        if (keys && isFrontmost(pid)) {
            diagnostics.record(Event::captured, diagnosticID);
            co_return terminalWindowTarget(m_platform.styleRules, *application, *keys, captureID, classifies);
        }
        diagnostics.record(Event::targetFocus, diagnosticID);
        co_return std::nullopt;
    }
    const bool secureInput = m_platform.secureInput.isEnabled();
    // A re-capture passes `classifies` as false, so checking a target never changes the other
    // application's accessibility setting.
    const bool manual = classifies && !secureInput && onManualAccessibilityList(application->bundleIdentifier);

    const ElementRef element = co_await focusedElementOf(*application, applicationElement, manual);
    if (!element) {
        diagnostics.record(Event::targetFocus, diagnosticID);
        co_return std::nullopt;
    }
    // A step the application does not answer in time ends the capture without an event.
    const std::optional<bool> secureField = co_await isSecureTextField(element);
    if (!secureField)
        co_return std::nullopt;
    if (*secureField) {
        blocked();
        co_return std::nullopt;
    }
    // Asked before classification and before any text is read, so the contents of a blocked field
    // are not fetched.
    if (!co_await routeAllows(*application, element, blocked))
        co_return std::nullopt;

    const StyleRuleCatalog& rules = m_platform.styleRules;
    const auto classify = [&rules, application, element, classifies] {
        return classifyCleanupContext(rules, *application, element, classifies);
    };
    const std::optional<CleanupContext> context = co_await onAccessibilityThread(classify);
    if (!context)
        co_return std::nullopt;

    // Classification may have taken a while, so front, focus and route are confirmed again before
    // the field's text is read.
    if (!co_await stillHolds(*application, element, blocked))
        co_return std::nullopt;

    const auto readContents = [element] { return readFieldContents(*element); };
    const std::optional<FieldContents> contents = co_await onAccessibilityThread(readContents);
    if (!contents || !contents->value) {
        diagnostics.record(Event::targetValue, diagnosticID);
        co_return std::nullopt;
    }
    if (!contents->selection) {
        diagnostics.record(Event::targetSelection, diagnosticID);
        co_return std::nullopt;
    }
    // The resulting text is thrown away; the call only tests whether the selection can be applied
    // to the value. A pair that fails the test ends the capture without an event.
    if (!valueReplacingRange(*contents->value, *contents->selection, QString()))
        co_return std::nullopt;

    // Confirms that the value and selection just read belong to a field that is still focused and
    // still allowed.
    if (!co_await stillHolds(*application, element, blocked))
        co_return std::nullopt;

    diagnostics.record(Event::captured, diagnosticID);
    // The fields are filled by position, so their order in Target matters. windowPasteKeys stays
    // empty, which marks this as a field target rather than a terminal window.
    co_return Target{pid, element, *contents->value, *contents->selection, captureID, *context, contents->multiline};
}

QCoro::Task<std::optional<Target>> TargetCapture::retryTargetCapture(Attempt capture, std::function<bool()> keepTrying,
                                                                     CancelToken token)
{
    if (token.isCancelled())
        co_return std::nullopt;
    // Set before the first attempt, so that attempt's own duration uses up the window. If each
    // capture takes 0.1 s, retries start at 0.125, 0.25 and 0.375 s, and the check at 0.5 s ends
    // the loop after three, well short of maximumRetries.
    const Seconds deadline = clock().now() + retryWindow;
    if (auto target = co_await capture())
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
        // Checked again because the pause gives time for a cancel, the deadline or a change in
        // `keepTrying`. An attempt begun before the deadline may still finish after it and count.
        if (!mayGoOn())
            co_return std::nullopt;
        auto target = co_await capture();
        // `keepTrying` can turn false while the attempt is awaited, and its target is then
        // dropped.
        if (target)
            co_return keepTrying() ? std::move(target) : std::nullopt;
    }
    co_return std::nullopt;
}

// Takes the same first steps as `capture` but records no events, does not try the manual attribute
// and leaves the field's text unread.
QCoro::Task<std::optional<FocusedField>> TargetCapture::currentFocusedField()
{
    if (!co_await isTrusted())
        co_return std::nullopt;
    const std::optional<RunningApplication> application = m_platform.workspace.frontmostApplication();
    if (!application || application->processIdentifier == m_platform.workspace.currentProcessIdentifier())
        co_return std::nullopt;
    const ElementRef applicationElement = co_await this->applicationElement(application->processIdentifier);
    if (!applicationElement)
        co_return std::nullopt;
    const ElementRef element = co_await focusedElement(applicationElement);
    if (!element)
        co_return std::nullopt;
    const std::optional<bool> secureField = co_await isSecureTextField(element);
    // An unanswered secure-field question counts as yes.
    if (secureField.value_or(true) || m_platform.secureInput.isEnabled())
        co_return std::nullopt;
    const StyleRuleCatalog& rules = m_platform.styleRules;
    const auto job
        = [&rules, application, element] { return classifyCleanupContext(rules, *application, element, true); };
    const std::optional<CleanupContext> context = co_await onAccessibilityThread(job);
    if (!context)
        co_return std::nullopt;
    co_return FocusedField{application->processIdentifier, element, *context};
}

QCoro::Task<bool> TargetCapture::isStillCurrent(Target target)
{
    // The new ID is never used, since only the fresh contents matter. When this capture fails, the
    // reason, if one was recorded, is already in the diagnostics.
    const std::optional<Target> fresh = co_await capture(QUuid::createUuid(), false, {}, target.captureID);
    if (!fresh)
        co_return false;
    InputDiagnostics& diagnostics = m_platform.diagnostics;
    if (fresh->pid != target.pid) {
        diagnostics.record(Event::targetChangedApp, target.captureID);
        co_return false;
    }
    // Without an element, two terminal targets match by their paste keys. Requiring the keys to be
    // set keeps two empty optionals from passing as equal.
    const bool sameField = target.element
        ? fresh->element && fresh->element->isSameElement(*target.element)
        : !fresh->element && target.windowPasteKeys && fresh->windowPasteKeys == target.windowPasteKeys;
    if (!sameField) {
        diagnostics.record(Event::targetChangedField, target.captureID);
        co_return false;
    }
    // Value is compared before range, so typing "c" after "ab" changes the text and moves the
    // caret from 2 to 3, yet only targetChangedValue is recorded. Moving the caret alone gives
    // targetChangedSelection.
    if (fresh->value != target.value) {
        diagnostics.record(Event::targetChangedValue, target.captureID);
        co_return false;
    }
    if (fresh->range != target.range) {
        diagnostics.record(Event::targetChangedSelection, target.captureID);
        co_return false;
    }
    co_return true;
}

QCoro::Task<PasteRoute> TargetCapture::pasteRoute(Target target)
{
    const std::optional<RunningApplication> front = m_platform.workspace.frontmostApplication();
    if (!front || front->processIdentifier != target.pid)
        co_return PasteRoute::blocked;
    // A terminal window has no element to question, so secure input alone decides its route.
    if (target.windowPasteKeys)
        co_return m_platform.secureInput.isEnabled() ? PasteRoute::blocked : PasteRoute::terminal;
    if (!co_await isStillFocused(target.pid, target.element))
        co_return PasteRoute::blocked;
    co_return co_await pasteRouteFor(*front, target.element);
}

} // namespace cantomelle
