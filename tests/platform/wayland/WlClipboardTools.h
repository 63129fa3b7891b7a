#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace cantomelle::test {

// Copies `text` as another client of the compositor `environment` names (wl-copy, which
// serves it from a process of its own).
bool copyWithWlCopy(const QProcessEnvironment& environment, const QString& text);
// What a client pasting now gets (wl-paste); nothing when it fails. The event loop runs
// meanwhile: this process may be the one serving the selection.
std::optional<QString> pasteWithWlPaste(const QProcessEnvironment& environment);

} // namespace cantomelle::test
