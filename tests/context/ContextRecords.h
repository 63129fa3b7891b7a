#pragma once

#include "context/ContextError.h"
#include "context/PersonalContext.h"

#include <QString>

#include <functional>
#include <optional>

namespace cantomelle::test {

// The error case of the `Failure` that `operation` threw; none when it returned or threw
// another kind.
template <class Failure>
auto thrownError(const std::function<void()>& operation) -> std::optional<decltype(std::declval<Failure>().error())>
{
    try {
        operation();
    } catch (const Failure& failure) {
        return failure.error();
    } catch (...) {
    }
    return std::nullopt;
}

inline std::optional<ContextError> contextError(const std::function<void()>& operation)
{
    return thrownError<ContextFailure>(operation);
}

ContextSourceReference someSource();
// A valid entry of one source at revision 1, without approval.
ContextEntry someEntry(const QString& text = QStringLiteral("Prefers short replies."));

} // namespace cantomelle::test
