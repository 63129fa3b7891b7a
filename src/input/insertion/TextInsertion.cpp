/*
 * Puts a dictated text into the field it was captured for and reports whether it was seen to
 * arrive. insertTextIntoTarget hands over to insert, which takes a paste lease and then writes
 * through the field's accessibility, or puts the text on the clipboard and pastes by menu item or
 * keys. Other work can run during the waits, so the target, route, cancel token and clipboard
 * change count are checked again after them. Where the field can be read, verifyInsertion polls it
 * against a value computed before anything was sent.
 */
#include "input/insertion/TextInsertion.h"

#include "input/insertion/AccessibilityReads.h"
#include "input/insertion/FocusedFieldText.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "input/insertion/TargetCapture.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "runtime/Clock.h"

namespace cantomelle {

namespace {

using A = AccessibilityAttribute;
using Event = InputDiagnosticEvent;
using Outcome = InsertionOutcome;

// Bounds the menu walk: only the first 100 usable children of an element are looked at, so an
// entry behind them counts as absent.
constexpr std::size_t kChildLimit = 100;

std::vector<ElementRef> childElements(AccessibilityElement& element)
{
    const AccessibilityRead read = element.attribute(A::children);
    const std::vector<ElementRef>* children = read.as<std::vector<ElementRef>>();
    if (!children)
        return {};
    std::vector<ElementRef> first;
    for (const ElementRef& child : *children) {
        // Null children are skipped and do not count towards the limit.
        if (first.size() == kChildLimit)
            break;
        if (child)
            first.push_back(child);
    }
    return first;
}

// Title, key and modifier mask must all match exactly. A mask that cannot be read is a mismatch,
// so a "Paste" entry with other or unknown modifiers is refused.
bool isPasteMenuItem(AccessibilityElement& element)
{
    const AccessibilityRead modifiers = element.attribute(A::menuItemCommandModifiers);
    const qint64* mask = modifiers.as<qint64>();
    return stringAttribute(element, A::title) == QLatin1String("Paste")
        && stringAttribute(element, A::menuItemCommandCharacter) == QLatin1String("V") && mask && *mask == 0;
}

// An unreadable state counts as disabled.
bool isMenuItemEnabled(AccessibilityElement& element)
{
    const AccessibilityRead enabled = element.attribute(A::enabled);
    const bool* flag = enabled.as<bool>();
    return flag && *flag;
}

// The one Edit > Paste item of the application's menu bar that can be pressed.
ElementRef pasteMenuItemOf(AccessibilityClient& accessibility, qint64 pid)
{
    const ElementRef application = accessibility.applicationElement(pid);
    if (!application)
        return nullptr;
    const ElementRef menuBar = elementAttribute(*application, A::menuBar);
    if (!menuBar)
        return nullptr;
    std::vector<ElementRef> editMenus;
    for (const ElementRef& child : childElements(*menuBar)) {
        if (stringAttribute(*child, A::title) == QLatin1String("Edit"))
            editMenus.push_back(child);
    }
    // None or several means the right menu cannot be told, so the search gives up instead of
    // guessing. The same rule holds for the paste items below.
    if (editMenus.size() != 1)
        return nullptr;
    std::vector<ElementRef> pasteItems;
    // The walk goes two levels down: the Edit entry holds a menu, and that menu holds the items.
    for (const ElementRef& menu : childElements(*editMenus.front())) {
        for (const ElementRef& item : childElements(*menu)) {
            if (isPasteMenuItem(*item))
                pasteItems.push_back(item);
        }
    }
    if (pasteItems.size() != 1)
        return nullptr;
    // insert later presses the item by this action name, so an item that does not offer it is
    // refused before the clipboard is touched.
    const std::optional<QStringList> actions = pasteItems.front()->actionNames();
    return actions && actions->contains(QStringLiteral("AXPress")) ? pasteItems.front() : nullptr;
}

// Drops only line feeds at the end: "ls\n\n" becomes "ls", while closing spaces stay. The result
// is a view into the caller's string.
QStringView withoutClosingBreaks(QStringView text)
{
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// Pauses between checks; false when the pause was cancelled.
QCoro::Task<bool> pauseBriefly(CancelToken token)
{
    // Turns the cancellation exception into a return value, so that callers can leave with their
    // own result.
    try {
        co_await clock().sleepFor(TextInsertion::pause, token);
    } catch (const Cancelled&) {
        co_return false;
    }
    co_return true;
}

} // namespace

// Gives held modifier keys 80 pauses of 0.025 s, about 2 s, to come up. False means either timeout
// or cancellation, but only the timeout is recorded.
QCoro::Task<bool> TextInsertion::waitForModifierRelease(const Target& target, CancelToken token)
{
    SyntheticKeyboard& keyboard = m_capture.platform().keyboard;
    for (int pauses = 0; keyboard.modifierFlags() & heldModifierMask; ++pauses) {
        if (pauses == modifierPauses) {
            m_capture.platform().diagnostics.record(Event::modifiersHeld, target.captureID);
            co_return false;
        }
        if (!co_await pauseBriefly(token))
            co_return false;
    }
    co_return true;
}

QCoro::Task<InsertionResult> TextInsertion::insertTextIntoTarget(
    QString dictated, Target target, CancelToken token, JoiningSpace spacing)
{
    // Starts as the dictated text, so an early exit in insert still reports something. insert
    // changes it by reference, which works because this coroutine stays suspended until insert has
    // finished.
    QString typed = dictated;
    QCoro::Task<InsertionOutcome> inserting
        = insert(std::move(dictated), std::move(target), std::move(token), spacing, typed);
    const InsertionOutcome outcome = co_await inserting;
    const InsertionResult result{outcome, typed};
    co_return result;
}

// An exit before any text was sent gives notAttempted. Once pastePosted is recorded, only
// confirmed or unconfirmed can follow, since the text may be in the field.
QCoro::Task<InsertionOutcome> TextInsertion::insert(
    QString dictated, Target target, CancelToken token, JoiningSpace spacing, QString& typed)
{
    InsertionPlatform& platform = m_capture.platform();
    InputDiagnostics& diagnostics = platform.diagnostics;
    const QUuid id = target.captureID;

    if (token.isCancelled())
        co_return Outcome::notAttempted;
    if (!co_await m_capture.isStillCurrent(target))
        co_return Outcome::notAttempted;
    // Also the precondition for dereferencing `expected` further down, which is computed from the
    // same value and range.
    if (!valueReplacingRange(target.value, target.range, dictated))
        co_return Outcome::notAttempted;
    if (!co_await waitForModifierRelease(target, token))
        co_return Outcome::notAttempted;
    if (token.isCancelled())
        co_return Outcome::notAttempted;
    // The wait for the modifiers can last about two seconds, time enough for the user to move
    // elsewhere.
    if (!co_await m_capture.isStillCurrent(target))
        co_return Outcome::notAttempted;

    // Taken after the waits above, so a dictation that fails there keeps its paste.
    if (!m_restore.takePasteLease(id)) {
        diagnostics.record(Event::pasteLeaseUnavailable, id);
        co_return Outcome::notAttempted;
    }
    // From here on the dictation has used its one paste.
    const PasteRoute route = co_await m_capture.pasteRoute(target);
    if (route == PasteRoute::blocked)
        co_return Outcome::notAttempted;
    // A shell command line is left exactly as dictated.
    const QString text = spacing == JoiningSpace::whenJoined && route != PasteRoute::terminal
        ? textJoinedToField(target.value, target.range, dictated)
        : dictated;
    typed = text;
    // Built from the text with its joining space, or verification would miss it: with the caret
    // behind "Hello", a dictated "world" goes in as " world" and "Hello world" is expected.
    const std::optional<QString> expected = valueReplacingRange(target.value, target.range, text);
    // Where pasted keys reach no other application, the field's accessibility is the only way
    // in; where it comes first, the paste serves the fields that took nothing through it.
    const bool pastes = platform.pastes();
    if (!pastes || platform.writesFirst) {
        QCoro::Task<std::optional<Outcome>> writing = writeDirectly(text, *expected, target, token);
        const std::optional<Outcome> written = co_await writing;
        // An empty `written` means the field is unchanged, so pasting cannot double the text. Any
        // value ends the insertion here.
        if (written || !pastes)
            co_return written.value_or(Outcome::notAttempted);
    }

    Clipboard& pasteboard = platform.clipboard;
    // The snapshot below is taken without waiting, so the owner gets its time to deliver the
    // contents here.
    QCoro::Task<void> fetching = pasteboard.fetchContents(clipboardTimeout, token);
    co_await fetching;
    const std::optional<TemporaryInsertionClipboard> snapshot = m_restore.snapshotForPaste(id, pasteboard);
    if (!snapshot) {
        diagnostics.record(Event::clipboardSnapshotFailed, id);
        // Without a snapshot the user's clipboard could not be put back, so it is left alone and
        // the direct write is the fallback. With writesFirst that write has already been tried.
        if (platform.writesFirst)
            co_return Outcome::notAttempted;
        QCoro::Task<std::optional<Outcome>> writing = writeDirectly(text, *expected, target, token);
        const std::optional<Outcome> written = co_await writing;
        co_return written.value_or(Outcome::notAttempted);
    }

    ElementRef menuItem;
    // The menu item, like the prepared keys below, is obtained before the clipboard changes, so a
    // failure here needs no restore.
    if (route == PasteRoute::menu) {
        menuItem = co_await findPasteMenuItem(target.pid);
        if (!menuItem) {
            diagnostics.record(Event::pasteMenuUnavailable, id);
            co_return Outcome::notAttempted;
        }
    }
    // Keys fixed by the window's class win over the route: an XTerm window gets
    // PasteKeys::selection whatever the route says.
    const PasteKeys pasteKeys
        = target.windowPasteKeys.value_or(route == PasteRoute::terminal ? PasteKeys::terminal : PasteKeys::standard);
    std::unique_ptr<PreparedPaste> keys;
    if (route != PasteRoute::menu) {
        keys = platform.keyboard.preparePaste(pasteKeys);
        if (!keys)
            co_return Outcome::notAttempted;
    }
    // On X11 the user's clipboard dies with this process once its text replaces it, so the
    // saved copy is on disk first.
    QCoro::Task<PendingClipboardRestore::PasteKeeping> keepingForPaste = m_restore.keepForPaste(*snapshot, text);
    const PendingClipboardRestore::PasteKeeping keeping = co_await keepingForPaste;
    if (!co_await m_capture.isStillCurrent(target))
        co_return Outcome::notAttempted;
    if (token.isCancelled())
        co_return Outcome::notAttempted;
    // A different count means something was copied since the snapshot. Going on would overwrite
    // contents that the snapshot does not hold.
    if (pasteboard.changeCount() != snapshot->originalChangeCount) {
        diagnostics.record(Event::clipboardWriteFailed, id);
        co_return Outcome::notAttempted;
    }

    // This count marks the clipboard as ours. If the snapshot was taken at 41 and clearing gives
    // 42, the count must stay 42 through the text write and up to the paste; any other number
    // means another writer.
    const qint64 ownCount = pasteboard.clearContents();
    // Puts the snapshot back and, if that worked, tells m_restore which new count now stands for
    // the original contents. Used until recordBeforePaste has succeeded; later failures go through
    // abandonPaste.
    const auto abort = [&] {
        if (const auto restored = restoreSnapshotAfterAbort(ownCount, *snapshot, m_restore))
            m_restore.reanchor(pasteboard, snapshot->originalChangeCount, *restored);
        return Outcome::notAttempted;
    };
    // The primary selection is replaced only for keys that paste from it, otherwise the user's
    // selection stays.
    if (!pasteboard.setText(text) || (pasteKeys == PasteKeys::selection && !pasteboard.setSelectionText(text))) {
        abort();
        diagnostics.record(Event::clipboardWriteFailed, id);
        co_return Outcome::notAttempted;
    }
    // No abort here: somebody else has written to the clipboard, and their newer contents must
    // stay.
    if (pasteboard.changeCount() != ownCount) {
        diagnostics.record(Event::clipboardWriteFailed, id);
        co_return Outcome::notAttempted;
    }
    // A write the desktop accepted may still have left the previous contents for the others:
    // the paste would put the person's old clipboard into the field.
    QCoro::Task<std::optional<QString>> readingBack = pasteboard.pastedText(clipboardTimeout, token);
    // An empty answer, as after a timeout, also differs from `text` and so counts as a failure.
    if (co_await readingBack != text) {
        diagnostics.record(Event::clipboardWriteFailed, id);
        co_return abort();
    }
    if (!co_await m_capture.isStillCurrent(target))
        co_return abort();
    // The menu item or keys were chosen for `route`, so even a change to another usable route ends
    // the attempt.
    if (co_await m_capture.pasteRoute(target) != route || token.isCancelled())
        co_return abort();
    if (!m_restore.recordBeforePaste(pasteboard, snapshot->items, snapshot->originalChangeCount, ownCount, id))
        co_return abort();

    // Nothing is pasted unless every check still holds; when one fails the user's
    // clipboard goes back at once.
    bool lastChecksHold = co_await m_capture.isStillCurrent(target);
    if (lastChecksHold)
        lastChecksHold = co_await m_capture.pasteRoute(target) == route && pasteboard.changeCount() == ownCount;
    if (lastChecksHold && menuItem) {
        const auto readEnabled = [menuItem] { return isMenuItemEnabled(*menuItem); };
        // No answer from the accessibility thread counts as a disabled item.
        const std::optional<bool> enabled = co_await m_capture.onAccessibilityThread(readEnabled);
        lastChecksHold = enabled.value_or(false);
    }
    if (!lastChecksHold) {
        m_restore.abandonPaste(id, ownCount, *snapshot);
        co_return Outcome::notAttempted;
    }
    diagnostics.record(Event::pastePosted, id);
    if (menuItem) {
        const auto press = [menuItem] { return menuItem->performAction(QStringLiteral("AXPress")); };
        // The result of the press is not used; whether the text arrived is decided by reading the
        // field.
        co_await m_capture.onAccessibilityThread(press);
    } else {
        keys->post();
    }
    co_await pasteboard.waitForHandOver(handOverTimeout, token);

    // A terminal without accessibility cannot be read back: its paste stays unconfirmed, and
    // the user's clipboard is kept for a restore.
    bool verified = false;
    if (target.windowPasteKeys)
        diagnostics.record(Event::unverifiedInsertion, id);
    else
        verified = co_await verifyInsertion(*expected, text, target, token, route);
    m_restore.finishPaste(id, ownCount, verified);
    co_return verified ? Outcome::confirmed : Outcome::unconfirmed;
}

// An empty result invites the caller to paste, so it is returned only when the field is known to
// be unchanged. Where the write may have gone in, the answer is unconfirmed, because a paste on
// top could insert the text twice.
QCoro::Task<std::optional<InsertionOutcome>> TextInsertion::writeDirectly(QString text, QString expected,
                                                                             Target target, CancelToken token)
{
    InputDiagnostics& diagnostics = m_capture.platform().diagnostics;
    const PasteRoute route = co_await m_capture.pasteRoute(target);
    if (route == PasteRoute::terminal) {
        diagnostics.record(Event::notSettable, target.captureID);
        co_return std::nullopt;
    }
    // Returns a value instead of nothing, so that insert does not go on to paste.
    if (route != PasteRoute::keyboard)
        co_return Outcome::notAttempted;
    if (!co_await m_capture.isStillCurrent(target))
        co_return Outcome::notAttempted;
    const ElementRef element = target.element;
    const auto job = [element, text]() -> std::optional<AccessibilityError> {
        const AccessibilitySettable settable = element->isSettable(A::selectedText);
        if (settable.error != AccessibilityError::success || !settable.settable)
            return std::nullopt;
        return element->setAttribute(A::selectedText, text);
    };
    // Two layers: the outer one is empty when the thread gave no answer, the inner one when the
    // field does not accept the attribute. Otherwise the inner value is the result of the write.
    const std::optional<std::optional<AccessibilityError>> written = co_await m_capture.onAccessibilityThread(job);
    if (written && !*written) {
        diagnostics.record(Event::notSettable, target.captureID);
        co_return std::nullopt;
    }
    // A write that did not answer in time may still have reached the field.
    const AccessibilityError error = written ? **written : AccessibilityError::cannotComplete;
    diagnostics.recordValue(Event::insertion, target.captureID, [error] { return int(error); });
    if (error != AccessibilityError::success)
        co_return Outcome::unconfirmed;
    if (co_await verifyInsertion(expected, text, target, token))
        co_return Outcome::confirmed;
    // Some fields answer the write as done and keep their text as it was: nothing went in.
    if (token.isCancelled())
        co_return Outcome::unconfirmed;
    const std::optional<QString> after = co_await m_capture.fieldText(element);
    // An unchanged field proves nothing if the insertion would not change it: dictating "yes" over
    // a selected "yes" leaves the same value, and that case stays unconfirmed.
    if (after && *after == target.value && expected != target.value) {
        diagnostics.record(Event::ignoredInsertion, target.captureID);
        co_return std::nullopt;
    }
    co_return Outcome::unconfirmed;
}

// Checks the process, the focus and the route but not the field's text, which is meant to change
// once the insertion is under way.
QCoro::Task<bool> TextInsertion::destinationHolds(Target target)
{
    const auto front = m_capture.platform().workspace.frontmostApplication();
    if (!front || front->processIdentifier != target.pid)
        co_return false;
    if (!co_await m_capture.isStillFocused(target.pid, target.element))
        co_return false;
    co_return co_await m_capture.pasteRouteFor(*front, target.element) != PasteRoute::blocked;
}

QCoro::Task<TextInsertion::Check> TextInsertion::checkOnce(QString expected, QString text, Target target,
                                                           PasteRoute route)
{
    if (!co_await destinationHolds(target))
        co_return Check::destinationLost;
    const std::optional<QString> field = co_await m_capture.fieldText(target.element);
    if (!field)
        co_return Check::notYet;
    // Focus may have moved during the read, so this reading is not trusted. The next check, if one
    // is left, finds out whether the destination is really lost.
    if (!co_await destinationHolds(target))
        co_return Check::notYet;
    // An editor that shows a lone line break while empty may drop it once text arrives: for "hi"
    // the expected value is "hi\n", but "hi" alone is accepted too.
    const bool emptyEditor = target.value == QLatin1String("\n") && target.range == AccessibilityRange{0, 0};
    // A paste that wraps onto a new row of the screen takes one of the empty rows below it.
    if (route == PasteRoute::terminal)
        co_return withoutClosingBreaks(*field) == withoutClosingBreaks(expected) ? Check::inserted : Check::notYet;
    co_return *field == expected || (emptyEditor && *field == text) ? Check::inserted : Check::notYet;
}

// Makes up to 20 checks with a pause after each failed one, about 0.5 s plus the time of the
// reads. Cancellation and a lost destination return false without recording unverifiedInsertion.
QCoro::Task<bool> TextInsertion::verifyInsertion(QString expected, QString text, Target target, CancelToken token,
                                                 PasteRoute route)
{
    for (int check = 0; check < verificationChecks; ++check) {
        if (check > 0 && !co_await pauseBriefly(token))
            co_return false;
        if (token.isCancelled())
            co_return false;
        const Check result = co_await checkOnce(expected, text, target, route);
        if (result == Check::inserted) {
            m_capture.platform().diagnostics.record(Event::verifiedInsertion, target.captureID);
            co_return true;
        }
        if (result == Check::destinationLost)
            co_return false;
    }
    if (!co_await pauseBriefly(token))
        co_return false;
    m_capture.platform().diagnostics.record(Event::unverifiedInsertion, target.captureID);
    co_return false;
}

QCoro::Task<ElementRef> TextInsertion::findPasteMenuItem(qint64 pid)
{
    AccessibilityClient& accessibility = m_capture.platform().accessibility;
    const auto job = [&accessibility, pid] { return pasteMenuItemOf(accessibility, pid); };
    std::optional<ElementRef> item = co_await m_capture.onAccessibilityThread(job);
    // No answer from the thread and no matching item both become a null reference, which insert
    // treats as an unavailable menu.
    co_return item.value_or(ElementRef());
}

} // namespace cantomelle
