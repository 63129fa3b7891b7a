#include "livecleanup/cloud/ContextualDictionary.h"

namespace cantomelle {

Json ContextualDictionary::toJson() const
{
    Json array = Json::array();
    for (const Entry& entry : entries)
        array.push_back(Json { { "alias", entry.alias.toStdString() }, { "preferred", entry.preferred.toStdString() } });
    return array;
}

} // namespace cantomelle
