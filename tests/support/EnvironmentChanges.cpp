/*
 * Changes environment variables and restores them on destruction, with set saving a variable's
 * earlier state in m_before just the first time it touches it.
 */
#include "support/EnvironmentChanges.h"

#include <QtGlobal>

#include <algorithm>

namespace cantomelle::test {

EnvironmentChanges::EnvironmentChanges(const std::vector<std::pair<const char*, const char*>>& variables)
{
    for (const auto& [name, value] : variables)
        set(name, value);
}

EnvironmentChanges::~EnvironmentChanges()
{
    for (auto it = m_before.rbegin(); it != m_before.rend(); ++it) {
        if (it->wasSet)
            qputenv(it->name.constData(), it->value);
        else
            qunsetenv(it->name.constData());
    }
}

void EnvironmentChanges::set(const QByteArray& name, const QByteArray& value)
{
    // Setting a name to a and then to b must not save a as the old value; wasSet tells an unset
    // variable from an empty one.
    const bool kept
        = std::any_of(m_before.begin(), m_before.end(), [&](const Before& before) { return before.name == name; });
    if (!kept)
        m_before.push_back({ name, qgetenv(name.constData()), qEnvironmentVariableIsSet(name.constData()) });
    if (value.isNull())
        qunsetenv(name.constData());
    else
        qputenv(name.constData(), value);
}

} // namespace cantomelle::test
