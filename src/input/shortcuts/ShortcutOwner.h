#pragma once

namespace cantomelle {

// Who hears the dictation shortcut: the program's own key grab (an X11 session), or the
// desktop, which runs the toggle command when its shortcut is pressed (a Wayland session).
enum class ShortcutOwner { application, gnome, kde, sway, hyprland, otherDesktop };

} // namespace cantomelle
