#pragma once

#include "livecleanup/cloud/ContextualEditingProvider.h"
#include "runtime/Clock.h"

#include <QString>
#include <QUuid>

#include <deque>
#include <exception>
#include <optional>
#include <vector>

namespace cantomelle::test {

// An editing provider that answers from a script on the manual clock. Without a scripted
// answer it echoes the request's original.
class ScriptedEditingProvider final : public ContextualEditingProvider {
public:
    struct Answer {
        QString text;
        Seconds delay { 0 };
        // Thrown in place of an answer.
        std::exception_ptr failure;
        // Another request's identifier in the response.
        std::optional<QUuid> echo;
        // Keeps going when asked to stop, as a call that cannot be interrupted does.
        bool ignoresCancel = false;
    };

    explicit ScriptedEditingProvider(EditingLocation where = EditingLocation::cloud) : m_where(where) { }

    EditingLocation location() const override { return m_where; }
    QCoro::Task<ContextualEditingResponse> edit(ContextualEditingRequest request, CancelToken cancel) override;

    void script(Answer answer) { m_answers.push_back(std::move(answer)); }
    const std::vector<ContextualEditingRequest>& requests() const { return m_requests; }
    // Calls that have not returned.
    int running() const { return m_running; }

private:
    EditingLocation m_where;
    std::deque<Answer> m_answers;
    std::vector<ContextualEditingRequest> m_requests;
    int m_running = 0;
};

} // namespace cantomelle::test
