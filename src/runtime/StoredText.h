#pragma once

#include "runtime/TextPacking.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <string>

namespace cantomelle {

// A text kept as its UTF-8 bytes in one shared block behind one pointer, half the memory of
// a mostly ASCII QString; it is decoded when read. Lengths and positions are those of
// toString(), never of the bytes. An unpaired surrogate becomes "?", as it does in the file.
// A null text (no bytes at all) stays apart from an empty one, as a null QByteArray does.
class StoredText {
public:
    using Scratch = QVarLengthArray<char, 1024>;

    StoredText() = default;
    StoredText(const QString& text);
    StoredText(const StoredText& other) : m_block(other.m_block) { retain(); }
    StoredText(StoredText&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) { }
    StoredText& operator=(const StoredText& other);
    StoredText& operator=(StoredText&& other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~StoredText() { release(); }

    // Ill-formed sequences become U+FFFD, as they would through a QString.
    static StoredText fromUtf8(QByteArrayView utf8);

    QString toString() const;
    // The bytes, read where they lie or written out into `scratch`. Valid while both live.
    QByteArrayView utf8(Scratch& scratch) const;
    // The same a stretch at a time, each time asking `enough` (given every byte read so far)
    // whether to stop, so that a search that finds early reads little; answers whether it
    // stopped. A text held as it is is one stretch.
    template <class Enough> bool readUntil(Scratch& scratch, Enough&& enough) const;
    QByteArray toUtf8() const;
    std::string toStdString() const;
    qsizetype utf8Size() const;
    bool isEmpty() const { return storedSize() == 0; }
    bool isNull() const { return m_block == nullptr; }
    // Then every byte is one UTF-16 unit and the text is in every normal form.
    bool isAscii() const;
    // The bytes as held, for a walk that fetches memory ahead of its reads.
    QByteArrayView storage() const;
    // Where they begin, known without reading them: a walk fetches from here ahead.
    const void* held() const { return m_block; }
    // Whether the two hold one block, which says they are equal without reading it.
    bool sharesBytesWith(const StoredText& other) const { return m_block == other.m_block; }

    // Same scalar values, as QString's == compares code units; canonical equivalence is textEquals.
    friend bool operator==(const StoredText& a, const StoredText& b);
    // A text has as many UTF-8 bytes as UTF-16 units only when it is ASCII, which then
    // compares unit for unit without decoding.
    friend bool operator==(const StoredText& a, const QString& b)
    {
        Scratch scratch;
        return utf8Equals(a.utf8(scratch), b);
    }
    static bool utf8Equals(QByteArrayView utf8, const QString& text)
    {
        if (utf8.size() == text.size() && QtPrivate::isAscii(QLatin1StringView(utf8)))
            return QLatin1StringView(utf8) == text;
        return QAnyStringView::equal(QUtf8StringView(utf8), text);
    }

private:
    friend class OptionalStoredText;
    struct Block;
    // Bytes known to be well formed, as those rebuilt from a text that was.
    static StoredText fromWellFormedUtf8(QByteArrayView utf8);
    explicit StoredText(Block* block) : m_block(block) { }

    qsizetype storedSize() const;
    bool isPacked() const;
    void retain() const;
    void release();

    Block* m_block = nullptr;
};

template <class Enough> bool StoredText::readUntil(Scratch& scratch, Enough&& enough) const
{
    if (!isPacked())
        return enough(storage());
    // Packed bytes, some sixty text bytes' worth each. The scratch grows a stretch's most at a
    // time: sizing the whole text first would read it all before a search that finds early.
    constexpr qsizetype stretch = 32;
    constexpr qsizetype room = stretch * TextPacking::longestPiece + TextPacking::unpackSpare;
    const QByteArrayView packed = storage();
    qsizetype read = 0;
    for (qsizetype at = 0; at < packed.size(); at += stretch) {
        if (scratch.size() < read + room) {
            if (scratch.capacity() < read + room)
                scratch.reserve(std::max(read + room, 2 * scratch.capacity()));
            scratch.resize(scratch.capacity());
        }
        read += TextPacking::unpackInto(packed.sliced(at, std::min(stretch, packed.size() - at)), scratch.data() + read);
        if (enough(QByteArrayView(scratch.data(), read)))
            return true;
    }
    return false;
}

// Canonical equivalence, as textEquals compares QStrings.
bool textEquals(const StoredText& a, const StoredText& b);

} // namespace cantomelle
