#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace cantomelle {

// The question before unsaved changes of a note are thrown away: "Discard changes?" with
// `message`; Discard runs `discard`, Keep editing (or closing it) runs `keep`. Opened at
// once over `parent`, window-modal; deletes itself when closed.
QMessageBox* askToDiscardChanges(QWidget* parent, const QString& message, std::function<void()> discard,
                                 std::function<void()> keep = [] { });

inline const QString changesSinceLastSaveLost = QStringLiteral("Changes since your last save will be lost.");

} // namespace cantomelle
