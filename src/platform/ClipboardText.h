#pragma once

#include "platform/Clipboard.h"

#include <QStringList>

namespace cantomelle {

// The type a Wayland client asks for first when it pastes text.
inline const QString utf8TextType = QStringLiteral("text/plain;charset=utf-8");

// Plain text under every name X11 and Wayland clients ask for it by.
ClipboardItem textClipboardItem(const QString& text);
// The plain text of an item, from the first text type that has its bytes.
std::optional<QString> plainTextOf(const ClipboardItemEntries& entries);

// The one item of a selection that offers `types`: its fetched or written `contents` when
// there are some, else every type without its bytes.
std::vector<ClipboardItemEntries> selectionItems(
    const QStringList& types, const std::optional<ClipboardItemEntries>& contents);

} // namespace cantomelle
