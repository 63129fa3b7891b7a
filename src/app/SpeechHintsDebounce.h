#pragma once

#include "runtime/TaskHandle.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// Hands the engines the recognition hints: at once at warm-up, then a second after the library
// last changed the list, so that a burst of edits (an import, a few words typed in a row, "Move
// to top" pressed twice) prepares the decoder once. Main thread; a QObject so that a connection to
// the library ends with it.
class SpeechHintsDebounce : public QObject {
public:
    using Hints = std::function<QStringList()>;
    using Prepare = std::function<void(QStringList)>;

    SpeechHintsDebounce(Hints hints, Prepare prepare);

    // At warm-up: the current list, now.
    void handNow();
    // After each change of the library: a list that differs from the one handed is handed once
    // the changes rest for a second. Nothing before the warm-up, which hands the list itself.
    void libraryChanged();

private:
    struct State {
        Hints hints;
        Prepare prepare;
        std::optional<QStringList> handed;
    };
    static QCoro::Task<void> handAfterRest(std::shared_ptr<State> state, CancelToken token);

    std::shared_ptr<State> m_state;
    TaskHandle<void> m_waiting;
};

} // namespace cantomelle
