/*
 * Makes the shortcut widgets from one bundle of sources, gathered anew for each widget.
 */
#include "app/CompositionRoot.h"

#include "input/shortcuts/ShortcutRows.h"
#include "platform/linux/X11KeySymbols.h"

namespace cantomelle {

ShortcutRowSources CompositionRoot::shortcutRowSources()
{
    // Made once, and only where GNOME owns the shortcut and a factory is given; otherwise the
    // bundle carries a null pointer.
    if (!m_desktopKeybindings && m_platform.shortcutOwner == ShortcutOwner::gnome && m_platform.makeDesktopKeybindings)
        m_desktopKeybindings = m_platform.makeDesktopKeybindings();
    return { m_platform.shortcutOwner, *m_hotKey, keyPositionForKeysym, *m_doubleTap, m_defaults,
        m_platform.toggleDictationCommand, m_desktopKeybindings.get() };
}

QWidget* CompositionRoot::makeShortcutSettings(QWidget* parent)
{
    return makeShortcutRow(shortcutRowSources(), parent);
}

QWidget* CompositionRoot::makeShortcutRoadLine(QWidget* parent)
{
    // The namespace is needed: the bare name would find this method, not the free function.
    return cantomelle::makeShortcutRoadLine(shortcutRowSources(), parent);
}

QWidget* CompositionRoot::makeDoubleTapSettings(QWidget* parent)
{
    return makeDoubleTapRow(shortcutRowSources(), parent);
}

} // namespace cantomelle
