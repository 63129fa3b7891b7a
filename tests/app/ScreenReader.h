#pragma once

#include "platform/AccessibilityThread.h"

#include <atspi/atspi-constants.h>

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

typedef struct _AtspiAccessible AtspiAccessible;

namespace cantomelle::test {

// What a person with a screen reader does in one program's windows, over the accessibility
// bus and nothing else: finds a shown element by its spoken name (and role, where a name is
// shared), presses it, fills it, reads it. Each look runs on an accessibility thread while
// this thread's event loop keeps answering; a wait looks again until what it waits for
// shows or `timeoutMs` passed.
class ScreenReader {
public:
    static constexpr int patience = 120'000;

    explicit ScreenReader(qint64 pid);

    // Presses the shown, enabled element named `name` by its first action.
    bool press(const QString& name, AtspiRole role = ATSPI_ROLE_INVALID, int timeoutMs = patience);
    // The same for the first element whose name holds `fragment`.
    bool pressNamedWith(const QString& fragment, AtspiRole role, int timeoutMs = patience);
    // Where a person would click the shown, enabled element named `name`: its centre on the
    // screen.
    std::optional<QPoint> centreOf(const QString& name, AtspiRole role = ATSPI_ROLE_INVALID, int timeoutMs = patience);
    // Waits until the shown element named `name` is in `state` (focused, checked).
    bool waitForState(const QString& name, AtspiStateType state, int timeoutMs = patience);
    // Replaces the text of the shown editable field named `name`.
    bool fill(const QString& name, const QString& text, int timeoutMs = patience);
    // Waits until the shown field named `name` holds `text`.
    bool waitForText(const QString& name, const QString& text, int timeoutMs = patience);
    bool waitForShown(const QString& name, AtspiRole role = ATSPI_ROLE_INVALID, int timeoutMs = patience);
    bool waitUntilGone(const QString& name, AtspiRole role = ATSPI_ROLE_INVALID, int timeoutMs = patience);
    // Waits until the shown element named `name` has this description ("Selected").
    bool waitForDescription(
        const QString& name, const QString& description, AtspiRole role = ATSPI_ROLE_INVALID, int timeoutMs = patience);
    // The names of the shown elements, for a failure message.
    QStringList shownNames();
    // Presses as `press` does, within the window titled `window` only: for a name that several
    // windows show, a sheet's "Done" over the sheet that opened it.
    bool pressIn(const QString& window, const QString& name, AtspiRole role = ATSPI_ROLE_INVALID,
        int timeoutMs = patience);
    // Presses the shown, enabled element named `name` with this description, where several
    // share the name ("Synced style": "Email", "Synced style": "Message").
    bool pressDescribed(const QString& name, const QString& description, AtspiRole role = ATSPI_ROLE_INVALID,
        int timeoutMs = patience);

private:
    // Looks again until `look` holds for a shown element named so.
    bool until(const QString& name, AtspiRole role, int timeoutMs,
        const std::function<bool(AtspiAccessible*)>& look);
    // Within the shown window titled `window` only, when one is given.
    bool until(const std::function<bool(const QString&)>& named, AtspiRole role, int timeoutMs,
        const std::function<bool(AtspiAccessible*)>& look, const std::optional<QString>& window = std::nullopt);
    // Runs `work` on the accessibility thread over this program's application element, and
    // waits for it: `work` may hold what the caller holds.
    bool ask(const std::function<bool(AtspiAccessible*)>& work);

    qint64 m_pid;
};

} // namespace cantomelle::test
