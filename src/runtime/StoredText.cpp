/*
 * Keeps a text as UTF-8 in one counted heap block and turns it back into Qt or standard strings on
 * request. The QString constructor and fromUtf8 both end at fromWellFormedUtf8, which settles null
 * and empty and leaves Block::make to choose plain or packed bytes. Whole-text readers go through
 * utf8(), which lends the block's own bytes or unpacks them into the caller's scratch. Copies
 * share a block through retain and release.
 */
#include "runtime/StoredText.h"

#include "runtime/Text.h"
#include "runtime/TextPacking.h"

#include <QAtomicInt>

#include <cstring>
#include <new>

namespace cantomelle {

// The count, the size with two flags, then the bytes. A text of a gigabyte or more keeps its
// size in a second word, so that every usual text pays eight bytes of header. An ASCII text
// is held packed whenever that makes it smaller, so that one text has one form and equal
// texts hold equal bytes.
struct StoredText::Block {
    static constexpr quint32 kAscii = 1u << 31;
    static constexpr quint32 kPacked = 1u << 30;
    // All thirty size bits set mean that the size is in the second word: 1073741822 is the largest
    // size kept in the header, and 1073741823 already takes the word.
    static constexpr quint32 kLarge = (1u << 30) - 1;
    static constexpr quint32 kSizeMask = (1u << 30) - 1;

    // Starts at one for the StoredText that takes the new block, as that constructor does not
    // retain.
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

    bool isPacked() const { return header & kPacked; }

    static Block* make(QByteArrayView utf8, bool ascii)
    {
        if (!ascii)
            return holding(utf8, 0);
        Scratch packed(utf8.size());
        const qsizetype size = TextPacking::packInto(utf8, packed.data());
        // A tie stays plain: ten bytes that pack to ten are held as they are. Equality counts on
        // this choice depending on the text alone.
        if (size < 0 || size >= utf8.size())
            return holding(utf8, kAscii);
        return holding(QByteArrayView(packed.data(), size), kAscii | kPacked);
    }

    static Block* holding(QByteArrayView bytes, quint32 flags)
    {
        const bool large = bytes.size() >= qsizetype(kLarge);
        const size_t head = sizeof(Block) + (large ? sizeof(qint64) : 0);
        // The header, the second word if there is one and the bytes share one allocation, which
        // release gives back whole.
        void* memory = ::operator new(head + size_t(bytes.size()));
        Block* block = new (memory) Block;
        block->header = flags | (large ? kLarge : quint32(bytes.size()));
        if (large) {
            const qint64 size = bytes.size();
            std::memcpy(static_cast<char*>(memory) + sizeof(Block), &size, sizeof size);
        }
        std::memcpy(static_cast<char*>(memory) + head, bytes.data(), size_t(bytes.size()));
        return block;
    }
};

StoredText::StoredText(const QString& text) : StoredText(fromWellFormedUtf8(text.toUtf8())) { }

StoredText& StoredText::operator=(const StoredText& other)
{
    // The copy retains the other block before the old one is let go at the end of the scope, so
    // assigning a text to itself keeps its block alive.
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
    // The shared empty block has size zero; this test, here and in release, keeps its count
    // untouched.
    if (m_block && m_block->size() > 0)
        m_block->references.ref();
}

void StoredText::release()
{
    Block* block = std::exchange(m_block, nullptr);
    // deref answers false when the count falls to zero, so the last holder alone frees the block.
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

QByteArrayView StoredText::utf8(Scratch& scratch) const
{
    if (!m_block || !m_block->isPacked())
        return storage();
    const QByteArrayView packed = storage();
    const qsizetype size = TextPacking::unpackedSize(packed);
    // The spare is room for unpackInto; the view returned stops at size.
    scratch.resize(size + TextPacking::unpackSpare);
    TextPacking::unpackInto(packed, scratch.data());
    return QByteArrayView(scratch.data(), size);
}

QString StoredText::toString() const
{
    // Null storage gives a null QString and the empty block an empty one, so the two stay apart.
    if (isEmpty())
        return QString::fromUtf8(storage());
    Scratch scratch;
    const QByteArrayView bytes = utf8(scratch);
    return isAscii() ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
}

QByteArray StoredText::toUtf8() const
{
    Scratch scratch;
    return utf8(scratch).toByteArray();
}

std::string StoredText::toStdString() const
{
    Scratch scratch;
    const QByteArrayView bytes = utf8(scratch);
    return std::string(bytes.data(), size_t(bytes.size()));
}

qsizetype StoredText::utf8Size() const
{
    if (m_block && m_block->isPacked())
        return TextPacking::unpackedSize(storage());
    return storedSize();
}

bool StoredText::isPacked() const
{
    return m_block && m_block->isPacked();
}

bool StoredText::isAscii() const
{
    return !m_block || (m_block->header & Block::kAscii);
}

bool operator==(const StoredText& a, const StoredText& b)
{
    if (a.sharesBytesWith(b))
        return true;
    // Packed bytes can read as another text's UTF-8: the forms must agree too.
    const bool aPacked = a.m_block && a.m_block->isPacked();
    const bool bPacked = b.m_block && b.m_block->isPacked();
    // Null and empty both have zero bytes and compare equal here, though isNull tells them apart.
    return aPacked == bPacked && a.storage() == b.storage();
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
