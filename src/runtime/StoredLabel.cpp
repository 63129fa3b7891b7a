#include "runtime/StoredLabel.h"

#include "runtime/Text.h"

#include <QHash>

#include <utility>

namespace cantomelle {

StoredLabel StoredLabel::shared(const std::optional<QString>& text)
{
    // A label is short and a history holds few: longer texts and any beyond the first few
    // hundred are kept alone, so that the table stays small whatever the input.
    constexpr qsizetype kLongestLabel = 64;
    constexpr qsizetype kMostLabels = 256;
    thread_local QHash<QString, StoredLabel> known;
    if (!text || text->size() > kLongestLabel)
        return StoredLabel(text);
    if (const auto found = known.constFind(*text); found != known.constEnd())
        return *found;
    StoredLabel label(*text);
    if (known.size() < kMostLabels)
        known.insert(*text, label);
    return label;
}

const QString& StoredLabel::value() const
{
    if (!m_node)
        throw std::bad_optional_access();
    return m_node->text;
}

bool textEquals(const StoredLabel& a, const StoredLabel& b)
{
    if (a == b)
        return true;
    return a && b && textEquals(*a, *b);
}

} // namespace cantomelle
