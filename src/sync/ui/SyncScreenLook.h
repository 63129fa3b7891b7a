#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

namespace cantomelle {

// The one look of the sync screens: dark, black to every edge, tinted with the accent; errors
// are red lines of text.
namespace SyncScreenLook {

inline constexpr int controlHeight = 44;
inline constexpr int sheetPadding = 24;
inline constexpr int largeTitle = 26;

const QColor& errorRed();
void apply(QWidget* widget);
// A wrapping plain-text label; `secondary` in the secondary ink.
QLabel* text(const QString& text, const QFont& font, QWidget* parent, bool secondary = false);
QLabel* redLine(const QString& text, QWidget* parent);
// A button with its symbol before the label, at least a control high; `filling` stretches it
// across the column with the label at the leading edge (then read by its accessible name).
QPushButton* button(const QString& label, const QString& identifier, QWidget* parent, const QString& symbol = {},
    bool filling = false);
// Return or Enter as a sheet receives it. The sheets press no button for it: a choice that
// deletes, replaces or sends is made by a click or by Space on the focused button, and
// Escape still cancels.
bool isReturnKey(const QKeyEvent& event);

} // namespace SyncScreenLook

} // namespace cantomelle
