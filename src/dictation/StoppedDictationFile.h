#pragma once

#include "dictation/StoppedDictation.h"
#include "runtime/SerialQueue.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace cantomelle {

class LibraryStore;

// The one file of a stopped dictation's audio, beside the library file: written at Stop when
// no words had come yet, removed once the dictation is over. Its reads and writes run on a
// worker one at a time, in the order asked; a failure is logged and never stops a dictation.
// Main thread only; work still queued outlives the object.
class StoppedDictationFile {
public:
    explicit StoppedDictationFile(QString path);

    const QString& path() const { return m_state->path; }

    // Replaces the file with `stopped`, atomically and private to the user.
    QCoro::Task<void> keep(StoppedDictation stopped);
    // Dictation `id` is over: once the store's writes asked for until now are on the disk, its
    // audio goes. Touches nothing when this file was not written for it.
    QCoro::Task<void> forget(QUuid id, QPointer<LibraryStore> store);
    // What an earlier run left; nothing when there is no file or it does not read (left as it is).
    QCoro::Task<std::optional<StoppedDictation>> read();
    QCoro::Task<void> remove();

private:
    struct State {
        QString path;
        SerialQueue queue;
        std::optional<QUuid> kept;
    };

    static QCoro::Task<void> removeFile(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

} // namespace cantomelle
