#include "platform/linux/QtClipboard.h"

#include <QClipboard>
#include <QMimeData>

namespace cantomelle {

namespace {

// Lets the clipboard's own change notice of a write of ours pass without counting.
class OwnWrite {
public:
    explicit OwnWrite(bool& writing) : m_writing(writing) { m_writing = true; }
    ~OwnWrite() { m_writing = false; }
    OwnWrite(const OwnWrite&) = delete;
    OwnWrite& operator=(const OwnWrite&) = delete;

private:
    bool& m_writing;
};

} // namespace

QtClipboard::QtClipboard(QClipboard* clipboard, QObject* parent) : QObject(parent), m_clipboard(clipboard)
{
    connect(m_clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !m_writing)
            ++m_count;
    });
}

std::vector<ClipboardItemEntries> QtClipboard::items()
{
    const QMimeData* data = m_clipboard->mimeData(QClipboard::Clipboard);
    if (!data)
        return {};
    const QStringList formats = data->formats();
    if (formats.isEmpty())
        return {};
    ClipboardItemEntries entries;
    for (const QString& format : formats)
        entries.push_back({format, data->hasFormat(format) ? std::optional<QByteArray>(data->data(format)) : std::nullopt});
    return {entries};
}

qint64 QtClipboard::clearContents()
{
    {
        OwnWrite own(m_writing);
        m_clipboard->clear(QClipboard::Clipboard);
    }
    m_clearedAt = ++m_count;
    return m_count;
}

bool QtClipboard::setText(const QString& text)
{
    if (!mayWrite())
        return false;
    OwnWrite own(m_writing);
    m_clipboard->setText(text, QClipboard::Clipboard);
    return true;
}

bool QtClipboard::writeItems(const std::vector<ClipboardItem>& items)
{
    if (!mayWrite())
        return false;
    // The clipboard holds one item.
    if (items.size() > 1)
        return false;
    auto* data = new QMimeData;
    for (const ClipboardItem& item : items) {
        for (const auto& [type, bytes] : item)
            data->setData(type, bytes);
    }
    OwnWrite own(m_writing);
    m_clipboard->setMimeData(data, QClipboard::Clipboard);
    return true;
}

std::optional<QString> QtClipboard::text()
{
    return m_clipboard->text(QClipboard::Clipboard);
}

} // namespace cantomelle
