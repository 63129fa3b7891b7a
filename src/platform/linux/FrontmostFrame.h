#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace cantomelle {

// The application whose frame the accessibility bus last said is active, or that last gave an
// element the focus. The activation of one application and the deactivation of the one before
// come in either order, so a deactivation ends only its own application's. Main thread only.
class FrontmostFrame {
public:
    struct Frame {
        // The application's bus name.
        QByteArray key;
        qint64 pid = 0;
        // The application's accessible name (its program name, as toolkits give it).
        QString applicationName;
    };

    void activated(Frame frame) { m_active = std::move(frame); }
    void deactivated(const QByteArray& key)
    {
        if (m_active && m_active->key == key)
            m_active.reset();
    }
    const std::optional<Frame>& active() const { return m_active; }

private:
    std::optional<Frame> m_active;
};

} // namespace cantomelle
