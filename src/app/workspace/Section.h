#pragma once

#include "runtime/RawValueEnum.h"

namespace cantomelle {

// The pages of the workspace, in their order; each case's raw value is its title.
enum class Section { setup, dictation, usage, dictionary, snippets, style, context, notes, account, settings };

template <> struct RawValueCases<Section> {
    using S = Section;
    static constexpr std::array<RawValueCase<S>, 10> cases { {
        { S::setup, "Setup" },
        { S::dictation, "Dictation" },
        { S::usage, "Usage" },
        { S::dictionary, "Dictionary" },
        { S::snippets, "Snippets" },
        { S::style, "Style" },
        { S::context, "Context" },
        { S::notes, "Notes" },
        { S::account, "Account" },
        { S::settings, "Settings" },
    } };
};

// The two keyboard-focus targets of the history page.
enum class WorkspaceFocus { history, search };

} // namespace cantomelle
