#pragma once

#include <QString>

namespace cantomelle {

// Text offsets as a toolkit counts them over AT-SPI: Qt counts UTF-16 units, the others
// (GTK, browsers) count code points. The conversions never land inside a surrogate pair.
class AtspiOffsets {
public:
    AtspiOffsets(QString text, bool countsUtf16) : m_text(std::move(text)), m_utf16(countsUtf16) {}

    static bool countsUtf16(const QString& toolkitName) { return toolkitName.compare(QLatin1String("Qt"), Qt::CaseInsensitive) == 0; }

    qint64 toUtf16(qint64 offset) const;
    qint64 fromUtf16(qint64 offset) const;
    qint64 utf16Length() const { return m_text.size(); }

private:
    qint64 snappedUtf16(qint64 offset) const;

    QString m_text;
    bool m_utf16;
};

} // namespace cantomelle
