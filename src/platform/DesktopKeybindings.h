#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace cantomelle {

// A keyboard shortcut kept by the desktop itself, which runs a command when pressed. Where
// the desktop owns the shortcuts (Wayland), this is how dictation gets one.
class DesktopKeybindings {
public:
    enum class Outcome {
        // A new binding is in the desktop's list.
        added,
        // The same keys already run the same command: nothing to do.
        alreadyAdded,
        // Something else already has the keys; nothing was changed.
        taken,
        // The desktop's settings cannot be read or written here.
        unavailable,
    };

    struct Result {
        Outcome outcome = Outcome::unavailable;
        // For `taken`: the name of what has the keys.
        QString holder;
        bool operator==(const Result&) const = default;
    };

    virtual ~DesktopKeybindings() = default;

    // `accelerator` in the desktop's own notation ("<Control><Alt>d"). Never replaces a
    // binding that is there. Resumes on the main thread.
    virtual QCoro::Task<Result> add(QString name, QString accelerator, QString command) = 0;
};

} // namespace cantomelle
