#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace cantomelle {

// How a later launch, or the share helper, hands its arguments to the running program: one
// message over the local socket in the user's private run folder, answered with one byte once
// the program has acted on it.
namespace InstanceChannel {

// A hand-over larger than this is refused.
constexpr qint64 maxMessageBytes = 64 * 1024;
constexpr qint64 headerBytes = 4;
// The running program's answer to a message it took.
constexpr char acknowledgement = '\x06';

// "$XDG_RUNTIME_DIR/cantomelle" (or the user's cache folder without one), a folder of mode
// 0700 that only this user can reach; nothing when no private folder can be had.
std::optional<QString> folder();
QString socketPath(const QString& folder);
QString lockPath(const QString& folder);

QByteArray encode(const QStringList& arguments);
std::optional<QStringList> decode(const QByteArray& message);

} // namespace InstanceChannel

} // namespace cantomelle
