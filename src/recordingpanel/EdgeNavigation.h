#pragma once

#include "runtime/RawValueEnum.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle {

// What a one-click action from the edge launcher or the tray asks for.
enum class EdgeAction { dictate, personalNote, both, notes, scratchpad };

template <> struct RawValueCases<EdgeAction> {
    using A = EdgeAction;
    static constexpr std::array<RawValueCase<A>, 5> cases { {
        { A::dictate, "dictate" },
        { A::personalNote, "personalNote" },
        { A::both, "both" },
        { A::notes, "notes" },
        { A::scratchpad, "scratchpad" },
    } };
};

// The words and the symbol of an action's row or button.
QString edgeActionLabel(EdgeAction action);
QString edgeActionSymbol(EdgeAction action);

// A request to the workspace window to show a page; every request has its own id.
struct EdgeNavigation {
    QUuid id;
    EdgeAction action = EdgeAction::notes;
    std::optional<qint64> windowNumber;

    friend bool operator==(const EdgeNavigation&, const EdgeNavigation&) = default;
};

} // namespace cantomelle
