#include "runtime/StoredText.h"

#include "runtime/Text.h"

#include <QAtomicInt>

#include <cstring>
#include <new>

namespace cantomelle {

// The count, the size with two flags, then the bytes. A text of a gigabyte or more keeps its
// size in a second word, so that every usual text pays eight bytes of header.
struct StoredText::Block {
    static constexpr quint32 kAscii = 1u << 31;
    static constexpr quint32 kLarge = (1u << 30) - 1;
    static constexpr quint32 kSizeMask = (1u << 30) - 1;

    QAtomicInt references { 1 };
    quint32 header = kAscii;

    bool isLarge() const { return (header & kSizeMask) == kLarge; }
    qsizetype size() const
    {
        if (!isLarge())
            return qsizetype(header & kSizeMask);
        qint64 size = 0;
        std::memcpy(&size, reinterpret_cast<const char*>(this + 1), sizeof size);
        return size;
    }
    const char* bytes() const
    {
        return reinterpret_cast<const char*>(this + 1) + (isLarge() ? sizeof(qint64) : 0);
    }

    static Block* make(QByteArrayView utf8, bool ascii)
    {
        const bool large = utf8.size() >= qsizetype(kLarge);
        const size_t head = sizeof(Block) + (large ? sizeof(qint64) : 0);
        void* memory = ::operator new(head + size_t(utf8.size()));
        Block* block = new (memory) Block;
        block->header = (ascii ? kAscii : 0) | (large ? kLarge : quint32(utf8.size()));
        if (large) {
            const qint64 size = utf8.size();
            std::memcpy(static_cast<char*>(memory) + sizeof(Block), &size, sizeof size);
        }
        std::memcpy(static_cast<char*>(memory) + head, utf8.data(), size_t(utf8.size()));
        return block;
    }
};

StoredText::StoredText(const QString& text) : StoredText(fromWellFormedUtf8(text.toUtf8())) { }

StoredText& StoredText::operator=(const StoredText& other)
{
    StoredText copy(other);
    std::swap(m_block, copy.m_block);
    return *this;
}

StoredText StoredText::fromUtf8(QByteArrayView utf8)
{
    if (!utf8.isValidUtf8())
        return StoredText(QString::fromUtf8(utf8));
    return fromWellFormedUtf8(utf8);
}

StoredText StoredText::fromWellFormedUtf8(QByteArrayView utf8)
{
    if (utf8.isNull())
        return StoredText();
    // The empty (not null) text: one block for all, never counted or freed.
    static Block empty;
    if (utf8.isEmpty())
        return StoredText(&empty);
    return StoredText(Block::make(utf8, QtPrivate::isAscii(QLatin1StringView(utf8))));
}

void StoredText::retain() const
{
    if (m_block && m_block->size() > 0)
        m_block->references.ref();
}

void StoredText::release()
{
    Block* block = std::exchange(m_block, nullptr);
    if (block && block->size() > 0 && !block->references.deref()) {
        block->~Block();
        ::operator delete(block);
    }
}

qsizetype StoredText::storedSize() const
{
    return m_block ? m_block->size() : 0;
}

QByteArrayView StoredText::storage() const
{
    if (!m_block)
        return {};
    return QByteArrayView(m_block->bytes(), m_block->size());
}

QByteArrayView StoredText::utf8(Scratch&) const
{
    return storage();
}

QString StoredText::toString() const
{
    const QByteArrayView bytes = storage();
    if (!bytes.isEmpty() && isAscii())
        return QString::fromLatin1(bytes);
    return QString::fromUtf8(bytes);
}

QByteArray StoredText::toUtf8() const
{
    return storage().toByteArray();
}

std::string StoredText::toStdString() const
{
    const QByteArrayView bytes = storage();
    return std::string(bytes.data(), size_t(bytes.size()));
}

qsizetype StoredText::utf8Size() const
{
    return storedSize();
}

bool StoredText::isAscii() const
{
    return !m_block || (m_block->header & Block::kAscii);
}

bool operator==(const StoredText& a, const StoredText& b)
{
    return a.sharesBytesWith(b) || a.storage() == b.storage();
}

bool textEquals(const StoredText& a, const StoredText& b)
{
    if (a == b)
        return true;
    // Different ASCII texts stay different in any normal form.
    if (a.isAscii() && b.isAscii())
        return false;
    return textEquals(a.toString(), b.toString());
}

} // namespace cantomelle
