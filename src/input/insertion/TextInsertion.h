#pragma once

#include "input/insertion/InsertionResult.h"
#include "input/insertion/JoiningSpace.h"
#include "input/insertion/PasteRoute.h"
#include "input/insertion/Target.h"
#include "runtime/CancelToken.h"

#include <qcoro/qcorotask.h>


namespace cantomelle {

class PendingClipboardRestore;
class TargetCapture;

// Puts a dictation into its captured field by pasting it, checking before every step that
// the destination, the route and the clipboard are still as they were. Main thread only.
class TextInsertion {
public:
    static constexpr quint64 heldModifierMask = 0x9e0000;
    static constexpr Seconds pause{0.025};
    static constexpr int modifierPauses = 80;
    static constexpr int verificationChecks = 20;
    // How long the destination may take to fetch the text before verification starts.
    static constexpr Seconds handOverTimeout{0.5};
    // How long the clipboard's owner may take to give its contents, for the snapshot and for
    // reading the dictated text back before the paste.
    static constexpr Seconds clipboardTimeout{0.5};

    TextInsertion(TargetCapture& capture, PendingClipboardRestore& clipboardRestore)
        : m_capture(capture), m_restore(clipboardRestore)
    {
    }

    // With `JoiningSpace::whenJoined` a text that would run into the word before the caret
    // gets one space in front, except in terminals; the result says what went in.
    QCoro::Task<InsertionResult> insertTextIntoTarget(
        QString text, Target target, CancelToken token, JoiningSpace spacing = JoiningSpace::never);
    // A terminal's field is its screen, checked without the empty rows below the text.
    QCoro::Task<bool> verifyInsertion(QString expected, QString text, Target target, CancelToken token,
                                      PasteRoute route = PasteRoute::keyboard);

    QCoro::Task<ElementRef> findPasteMenuItem(qint64 pid);

private:
    enum class Check { inserted, notYet, destinationLost };

    // `typed` becomes the text as it goes in once the route is known.
    QCoro::Task<InsertionOutcome> insert(QString dictated, Target target, CancelToken token, JoiningSpace spacing,
                                         QString& typed);

    QCoro::Task<bool> waitForModifierRelease(const Target& target, CancelToken token);
    // Nothing when the field took nothing and holds what it held: it takes no text this way,
    // or answered the write as done and kept its text.
    QCoro::Task<std::optional<InsertionOutcome>> writeDirectly(
        QString text, QString expected, Target target, CancelToken token);
    QCoro::Task<bool> destinationHolds(Target target);
    QCoro::Task<Check> checkOnce(QString expected, QString text, Target target, PasteRoute route);

    TargetCapture& m_capture;
    PendingClipboardRestore& m_restore;
};

} // namespace cantomelle
