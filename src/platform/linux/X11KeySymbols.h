#pragma once

#include <QtGlobal>

#include <optional>

namespace cantomelle {

// The X keysym at the US-layout key position of the shortcut model (0 is A, 49 Space).
std::optional<quint32> keysymForKeyPosition(quint32 keyCode);
// The key position of a keysym, capital Latin letters read as their small ones.
std::optional<quint32> keyPositionForKeysym(quint32 keysym);

namespace X11KeySym {
inline constexpr quint32 shiftL = 0xffe1;
inline constexpr quint32 controlL = 0xffe3;
inline constexpr quint32 controlR = 0xffe4;
inline constexpr quint32 altL = 0xffe9;
inline constexpr quint32 superL = 0xffeb;
inline constexpr quint32 numLock = 0xff7f;
inline constexpr quint32 insert = 0xff63;
inline constexpr quint32 v = 0x76;
} // namespace X11KeySym

} // namespace cantomelle
