/*
 * Converts between plain text and clipboard items, and turns a selection into a list of at most
 * one item.
 */
#include "platform/ClipboardText.h"

namespace cantomelle {

ClipboardItem textClipboardItem(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    ClipboardItem contents;
    for (const char* type : { "text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "STRING", "TEXT" })
        contents[QString::fromLatin1(type)] = bytes;
    return contents;
}

std::optional<QString> plainTextOf(const ClipboardItemEntries& entries)
{
    // Types form the outer loop, so their preference beats the order of the entries: the UTF-8
    // type wins even when text/plain is listed first. An entry without bytes is passed over.
    for (const QString& type : { utf8TextType, QStringLiteral("text/plain"), QStringLiteral("UTF8_STRING") }) {
        for (const ClipboardEntry& entry : entries) {
            if (entry.type == type && entry.data)
                return QString::fromUtf8(*entry.data);
        }
    }
    return std::nullopt;
}

std::vector<ClipboardItemEntries> selectionItems(
    const QStringList& types, const std::optional<ClipboardItemEntries>& contents)
{
    // Contents that are present but empty give no item, even when `types` has names; only absent
    // contents fall back to the types.
    if (contents) {
        if (contents->empty())
            return {};
        return { *contents };
    }
    if (types.isEmpty())
        return {};
    ClipboardItemEntries entries;
    for (const QString& type : types)
        entries.push_back({ type, std::nullopt });
    return { entries };
}

} // namespace cantomelle
