#pragma once

#include "runtime/CancelToken.h"
#include "shareinbox/ShareInbox.h"

#include <QStringList>
#include <QUuid>

namespace cantomelle {

// What became of a share's arguments.
struct SharedRecording {
    enum class Outcome { noRecording, unreadable, stored };
    Outcome outcome = Outcome::noRecording;
    QUuid item;
};

// The shared files among the helper's arguments, in order: a file URL is taken as its path.
QStringList sharedFiles(const QStringList& arguments);

// Prunes the inbox as of `now`, then stores the first audio or video file among `files`.
// Blocking: run it on a worker.
SharedRecording storeFirstRecording(const ShareInbox& inbox, const QStringList& files, double now,
    const CancelToken& cancel);

} // namespace cantomelle
