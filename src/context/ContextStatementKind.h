/*
 * Defines the statement kinds and the raw string of each; a new kind needs an entry in `cases`, a
 * larger array size and a branch in `label`.
 */
#pragma once

#include "runtime/RawValueEnum.h"

#include <QString>

#include <array>

namespace cantomelle {

enum class ContextStatementKind { preference, confirmedFact };

template <> struct RawValueCases<ContextStatementKind> {
    static constexpr std::array<RawValueCase<ContextStatementKind>, 2> cases { {
        { ContextStatementKind::preference, "preference" },
        { ContextStatementKind::confirmedFact, "confirmedFact" },
    } };
};

QString label(ContextStatementKind kind);

} // namespace cantomelle
