#pragma once

#include <QString>

#include <map>
#include <memory>

namespace cantomelle {

class X11Connection;

// The processes that own a top-level window (the window manager's client list; without a
// window manager, the root's children) and each one's name: the desktop file's, else the
// window class. On the thread that uses the connection; empty without one.
std::map<qint64, QString> x11WindowOwners(const std::shared_ptr<X11Connection>& connection);

} // namespace cantomelle
