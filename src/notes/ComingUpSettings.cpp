/*
 * Keeps one switch in the defaults store, or in a member when there is no store, and reports
 * changes through one signal either way.
 */
#include "notes/ComingUpSettings.h"

#include "runtime/UserDefaults.h"

namespace cantomelle {

ComingUpSettings::ComingUpSettings(UserDefaults* defaults, QObject* parent) : QObject(parent), m_defaults(defaults)
{
    if (m_defaults) {
        connect(m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
            if (key == enabledKey)
                Q_EMIT changed();
        });
    }
}

bool ComingUpSettings::isEnabled() const
{
    return m_defaults ? m_defaults->boolean(enabledKey).valueOr(false) : m_memory;
}

void ComingUpSettings::setEnabled(bool enabled)
{
    if (m_defaults) {
        // No signal here: the relay connected in the constructor announces the store's changes.
        m_defaults->setBoolean(enabledKey, enabled);
        return;
    }
    m_memory = enabled;
    // Emitted even when the value stays the same.
    Q_EMIT changed();
}

} // namespace cantomelle
