#include "platform/linux/AtspiOffsets.h"

#include <algorithm>

namespace cantomelle {

qint64 AtspiOffsets::snappedUtf16(qint64 offset) const
{
    offset = std::clamp<qint64>(offset, 0, m_text.size());
    if (offset > 0 && offset < m_text.size() && m_text.at(offset).isLowSurrogate() && m_text.at(offset - 1).isHighSurrogate())
        --offset;
    return offset;
}

qint64 AtspiOffsets::toUtf16(qint64 offset) const
{
    if (m_utf16)
        return snappedUtf16(offset);
    qint64 units = 0;
    for (qint64 points = 0; points < offset && units < m_text.size(); ++points)
        units += (m_text.at(units).isHighSurrogate() && units + 1 < m_text.size() && m_text.at(units + 1).isLowSurrogate()) ? 2 : 1;
    return units;
}

qint64 AtspiOffsets::fromUtf16(qint64 offset) const
{
    offset = snappedUtf16(offset);
    if (m_utf16)
        return offset;
    qint64 points = 0;
    for (qint64 units = 0; units < offset; ++points)
        units += (m_text.at(units).isHighSurrogate() && units + 1 < m_text.size() && m_text.at(units + 1).isLowSurrogate()) ? 2 : 1;
    return points;
}

} // namespace cantomelle
