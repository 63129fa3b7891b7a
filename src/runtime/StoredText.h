#pragma once

#include <QByteArray>
#include <QAnyStringView>
#include <QByteArrayView>
#include <QString>

namespace cantomelle {

// A text kept as its UTF-8 bytes (implicitly shared), half the memory of a mostly ASCII
// QString; it is decoded when read. Lengths and positions are those of toString(), never of
// the bytes. An unpaired surrogate becomes "?", as it does in the file.
class StoredText {
public:
    StoredText() = default;
    StoredText(const QString& text) : m_utf8(text.toUtf8()) { }
    // Ill-formed sequences become U+FFFD, as they would through a QString.
    static StoredText fromUtf8(QByteArray utf8);

    QString toString() const { return QString::fromUtf8(m_utf8); }
    const QByteArray& utf8() const { return m_utf8; }
    bool isEmpty() const { return m_utf8.isEmpty(); }
    // Then every byte is one UTF-16 unit and the text is in every normal form.
    bool isAscii() const { return QtPrivate::isAscii(QLatin1StringView(m_utf8)); }
    // Whether the two hold one buffer, which says they are equal without reading it.
    bool sharesBytesWith(const StoredText& other) const
    {
        return m_utf8.constData() == other.m_utf8.constData() && m_utf8.size() == other.m_utf8.size();
    }

    // Same scalar values, as QString's == compares code units; canonical equivalence is textEquals.
    friend bool operator==(const StoredText& a, const StoredText& b) { return a.m_utf8 == b.m_utf8; }
    // A text has as many UTF-8 bytes as UTF-16 units only when it is ASCII, which then
    // compares unit for unit without decoding.
    friend bool operator==(const StoredText& a, const QString& b) { return utf8Equals(QByteArrayView(a.m_utf8), b); }
    static bool utf8Equals(QByteArrayView utf8, const QString& text)
    {
        if (utf8.size() == text.size() && QtPrivate::isAscii(QLatin1StringView(utf8)))
            return QLatin1StringView(utf8) == text;
        return QAnyStringView::equal(QUtf8StringView(utf8), text);
    }

private:
    friend class OptionalStoredText;
    // Bytes known to be well formed, as those rebuilt from a text that was.
    static StoredText fromWellFormedUtf8(QByteArray utf8)
    {
        StoredText text;
        text.m_utf8 = std::move(utf8);
        return text;
    }

    QByteArray m_utf8;
};

// Canonical equivalence, as textEquals compares QStrings.
bool textEquals(const StoredText& a, const StoredText& b);

} // namespace cantomelle
