#pragma once

#include "platform/LanguageModel.h"
#include "runtime/Clock.h"
#include "runtime/OneShot.h"

#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

namespace cantomelle::test {

// A language model that answers as the test scripts it, one answer per response in order,
// with delays on the installed clock. It records every session, prewarm and prompt.
class FakeLanguageModel final : public LanguageModel {
public:
    struct Answer {
        enum class Kind { reply, fail, never };
        Kind kind = Kind::reply;
        QString text;
        LanguageModelError error;
        // How long the model takes.
        Seconds delay { 0 };
        // Whether cancelling the call stops the model while it takes its time.
        bool stopsWhenCancelled = true;

        static Answer reply(QString text, Seconds delay = Seconds { 0 });
        static Answer fail(LanguageModelError error, Seconds delay = Seconds { 0 });
        // A call that never comes back, cancelled or not, until endHungCalls().
        static Answer never();
        // The same answer from a model that goes on when its call is cancelled.
        Answer ignoringCancellation() const;
    };

    struct SessionLog {
        QString instructions;
        int prewarms = 0;
        QStringList prompts;
        std::vector<GenerationOptions> options;
    };

    struct Log {
        std::vector<SessionLog> sessions;
        std::deque<Answer> script;
        int callsInProgress = 0;
        std::vector<OneShot<>> hung;
    };

    FakeLanguageModel() : m_log(std::make_shared<Log>()) { }

    bool isAvailable() const override { return available; }
    bool supportsLocale(const QString& locale) const override;
    std::shared_ptr<LanguageModelSession> makeSession(const QString& instructions) override;

    bool available = true;
    // The locales the model handles; empty: every locale.
    QStringList supportedLocales;

    // Queues the answer of a later response. An unscripted response fails.
    void script(Answer answer) { m_log->script.push_back(std::move(answer)); }

    const std::vector<SessionLog>& sessions() const { return m_log->sessions; }
    // Responses that began and have not ended.
    int callsInProgress() const { return m_log->callsInProgress; }
    // Lets every never-answering call end, with a failure.
    void endHungCalls();

    // The failure of a response nobody scripted, and of a hung call when it is let go.
    static LanguageModelError unscriptedError();

private:
    // Shared with the sessions and their calls, which may outlive the model.
    std::shared_ptr<Log> m_log;
};

} // namespace cantomelle::test
