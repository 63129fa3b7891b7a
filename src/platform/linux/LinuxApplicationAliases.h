#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace cantomelle {

// The identifier that the built-in per-application tables use for a Linux application they
// name, found by its desktop-file id (with or without ".desktop") or by either part of its
// X11 WM_CLASS, matched exactly; none for any other application. The workspace layer asks
// this first and otherwise answers the desktop-file id, else the WM_CLASS.
std::optional<QString> bundleIDForLinuxApplication(QStringView desktopFileIDOrWMClass);

// The Linux applications, by the names people know them by, that this table gives one of
// `bundleIDs`, in table order and each once.
QStringList linuxApplicationNames(const QStringList& bundleIDs);

} // namespace cantomelle
