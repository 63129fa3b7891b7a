#pragma once

#include <QObject>

namespace cantomelle {

enum class ColorScheme { noPreference, dark, light };

// The desktop's light-or-dark preference. Reading it never blocks the main thread: the answer
// arrives later, on the main thread, as does every change the desktop tells of.
class ColorSchemeSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Reads the preference once and then follows it; `changed` tells each answer.
    virtual void start() = 0;

Q_SIGNALS:
    void changed(ColorScheme scheme);
};

} // namespace cantomelle
