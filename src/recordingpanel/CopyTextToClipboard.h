#pragma once

#include <QString>

namespace cantomelle {

class Clipboard;
class PendingClipboardRestore;

// Puts `text` on the clipboard as plain text and says whether it is there: a kept clipboard
// that waits to be restored stays kept; otherwise success means the write went through,
// nobody changed the clipboard meanwhile, and the text reads back the same.
bool copyTextToClipboard(const QString& text, Clipboard& clipboard, PendingClipboardRestore& pending);

} // namespace cantomelle
