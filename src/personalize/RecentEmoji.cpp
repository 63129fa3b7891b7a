/*
 * Reads the stored emoji texts in their saved order; a missing list gives an empty result, and
 * items that are not strings are skipped.
 */
#include "personalize/RecentEmoji.h"

#include "runtime/UserDefaults.h"

namespace cantomelle {

QStringList recentEmoji(const UserDefaults& defaults)
{
    QStringList texts;
    const DefaultsValue<Json> stored = defaults.array(QStringLiteral("emoji.recents"));
    if (!stored.value)
        return texts;
    for (const Json& item : *stored.value) {
        if (item.is_string())
            texts << QString::fromStdString(item.get<std::string>());
    }
    return texts;
}

} // namespace cantomelle
