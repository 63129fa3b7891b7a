/*
 * Copies text while respecting a clipboard restore that is still waiting, which a plain write
 * would upset.
 */
#include "recordingpanel/CopyTextToClipboard.h"

#include "input/insertion/PendingClipboardRestore.h"
#include "platform/Clipboard.h"

namespace cantomelle {

bool copyTextToClipboard(const QString& text, Clipboard& clipboard, PendingClipboardRestore& pending)
{
    if (pending.pendingStillValid(clipboard))
        return pending.writeKeepingPending(text, clipboard);
    const qint64 cleared = clipboard.clearContents();
    const bool written = clipboard.setText(text);
    // Clearing yields the reference count, so any later change shows as a different number.
    return written && clipboard.changeCount() == cleared && clipboard.text() == text;
}

} // namespace cantomelle
