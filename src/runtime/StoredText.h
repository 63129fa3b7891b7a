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
    friend bool operator==(const StoredText& a, const QString& b)
    {
        if (a.m_utf8.size() == b.size() && a.isAscii())
            return QLatin1StringView(a.m_utf8) == b;
        return QAnyStringView::equal(QUtf8StringView(a.m_utf8), b);
    }

private:
    QByteArray m_utf8;
};

// Canonical equivalence, as textEquals compares QStrings.
bool textEquals(const StoredText& a, const StoredText& b);

} // namespace cantomelle
