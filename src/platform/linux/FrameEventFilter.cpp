#include "platform/linux/FrameEventFilter.h"

#include <cstring>

namespace cantomelle {

namespace {

bool startsWith(const char* type, const char* prefix)
{
    return type && std::strncmp(type, prefix, std::strlen(prefix)) == 0;
}

} // namespace

FrameEventFilter::Action FrameEventFilter::take(const char* type, int detail1, const QByteArray& key)
{
    if (key.isEmpty())
        return Action::none;
    const bool focus = startsWith(type, "object:state-changed:focused") || startsWith(type, "focus:");
    const bool gained = focus
        ? detail1 != 0 || startsWith(type, "focus:")
        : (startsWith(type, "object:state-changed:active") ? detail1 != 0 : startsWith(type, "window:activate"));
    if (!gained) {
        // A focus leaving an element says nothing of its window.
        if (focus)
            return Action::none;
        if (m_front == key)
            m_front.clear();
        // Nor is a read of its activation wanted any more: it came before.
        dropped(key);
        return Action::readDeactivated;
    }
    if (key == m_front || key == m_pending)
        return Action::none;
    // Only an application that tells no activation of its windows is known by its focus: Qt
    // names its focused element again while its window is losing the activation to another.
    if (focus && (!m_front.isEmpty() || !m_pending.isEmpty()))
        return Action::none;
    m_pending = key;
    return focus ? Action::readFocused : Action::readFrame;
}

void FrameEventFilter::delivered(const QByteArray& key)
{
    m_front = key;
    dropped(key);
}

void FrameEventFilter::dropped(const QByteArray& key)
{
    if (m_pending == key)
        m_pending.clear();
}

} // namespace cantomelle
