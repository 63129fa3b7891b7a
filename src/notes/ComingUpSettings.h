#pragma once

#include <QObject>
#include <QString>

namespace cantomelle {

class UserDefaults;

// The switch that lists upcoming meetings; off until the user turns it on.
class ComingUpSettings final : public QObject {
    Q_OBJECT

public:
    static inline const QString enabledKey = QStringLiteral("notesComingUpEnabled");

    // Without a defaults store the switch lives in memory.
    explicit ComingUpSettings(UserDefaults* defaults, QObject* parent = nullptr);

    bool isEnabled() const;
    void setEnabled(bool enabled);

Q_SIGNALS:
    void changed();

private:
    UserDefaults* m_defaults;
    bool m_memory = false;
};

} // namespace cantomelle
