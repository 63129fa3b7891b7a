/*
 * Holds the planted token, the backend's paths and the helpers that turn the end of an exchange
 * into a value a test can compare. outcomeInto awaits a task and stores its result or its known
 * failure as a CloudOutcome, and describeOutcome turns that into text.
 */
#pragma once

#include "livecleanup/cloud/CloudEditingError.h"
#include "net/HttpFailure.h"
#include "runtime/CancelToken.h"
#include "support/net/LoopbackReplies.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <variant>

namespace cantomelle::test {

// What the cloud tests plant and where the backend answers them.
inline const QString kCloudToken = QStringLiteral("planted.cloud-token_4b8e21f0");
inline const std::string kCleanupPath = "/functions/v1/cleanup-dictation";
inline const std::string kGatePath = "/functions/v1/dictation-gate";

// Carries no data, so two of them are equal. The comparison is needed because a variant can be
// compared just when all its alternatives can.
struct CancelledOutcome {
    bool operator==(const CancelledOutcome&) const = default;
};

// The bytes or value of an exchange, its typed failure, the exchange's own failure, or Cancelled.
template <class T>
using CloudOutcome = std::variant<T, CloudEditingError::Kind, HttpFailure::Kind, CancelledOutcome>;

// The caller formats a success; a failure gets a fixed prefix, so a cloud error whose kind has the
// value 2 reads "cloud error 2".
template <class T, class Describe>
std::string describeOutcome(const CloudOutcome<T>& outcome, Describe describeValue)
{
    if (const T* value = std::get_if<T>(&outcome))
        return describeValue(*value);
    if (const auto* kind = std::get_if<CloudEditingError::Kind>(&outcome))
        return "cloud error " + std::to_string(int(*kind));
    if (const auto* kind = std::get_if<HttpFailure::Kind>(&outcome))
        return std::string("exchange failure ") + httpFailureName(*kind);
    return "cancelled";
}

// Awaits `task` and records how it ended.
template <class T>
QCoro::Task<void> outcomeInto(QCoro::Task<T> task, std::optional<CloudOutcome<T>>& into)
{
    // An exception of another type is not caught here and leaves the result empty, so a waiting
    // test sees no outcome. The optional is held by reference and must outlive this coroutine.
    try {
        into.emplace(co_await task);
    } catch (const CloudEditingError& error) {
        into.emplace(error.kind());
    } catch (const HttpFailure& failed) {
        into.emplace(failed.kind);
    } catch (const Cancelled&) {
        into.emplace(CancelledOutcome {});
    }
}

inline LoopbackReply jsonReply(std::string body, std::string type = "application/json")
{
    LoopbackReply r = loopbackReply(200, std::move(body));
    r.contentType = std::move(type);
    return r;
}

} // namespace cantomelle::test
