/*
 * Holds the launcher's folded state and decides when it changes. Entering unfolds it at once,
 * while leaving starts a delayed collapse that a new hover or an opening menu cancels. Open menus
 * are counted, and the last one to close is handled like the pointer leaving.
 */
#include "recordingpanel/EdgeLauncherModel.h"

namespace cantomelle {

QString edgeActionLabel(EdgeAction action)
{
    switch (action) {
    case EdgeAction::dictate:
        return QStringLiteral("Start Recording");
    case EdgeAction::personalNote:
        return QStringLiteral("Record My Personal Note");
    case EdgeAction::both:
        return QStringLiteral("Record Both");
    case EdgeAction::notes:
        return QStringLiteral("Notes");
    case EdgeAction::scratchpad:
        return QStringLiteral("Scratchpad");
    }
    return {};
}

QString edgeActionSymbol(EdgeAction action)
{
    switch (action) {
    case EdgeAction::dictate:
        return QStringLiteral("mic.fill");
    case EdgeAction::personalNote:
    case EdgeAction::notes:
        return QStringLiteral("note.text");
    case EdgeAction::both:
        return QStringLiteral("person.2.wave.2");
    case EdgeAction::scratchpad:
        return QStringLiteral("square.and.pencil");
    }
    return {};
}

void EdgeLauncherModel::setDictationEnabled(bool enabled)
{
    if (std::exchange(m_dictationEnabled, enabled) != enabled)
        Q_EMIT changed();
}

// Notifies even if the value is unchanged, so callers compare first. Directly connected views have
// rebuilt by the time the callback runs.
void EdgeLauncherModel::setExpanded(bool expanded)
{
    m_expanded = expanded;
    Q_EMIT changed();
    expansionChanged();
}

void EdgeLauncherModel::expand()
{
    m_collapseTask.cancel();
    if (!m_expanded)
        setExpanded(true);
}

void EdgeLauncherModel::collapse()
{
    m_collapseTask.reset();
    if (m_expanded)
        setExpanded(false);
}

void EdgeLauncherModel::hover(bool inside)
{
    m_collapseTask.cancel();
    if (inside) {
        expand();
        return;
    }
    // Moving onto an open menu also leaves the launcher, and must not fold it.
    if (m_menuDepth != 0)
        return;
    m_collapseTask = spawn([self = QPointer(this)](CancelToken token) { return collapseLater(self, token); });
}

QCoro::Task<void> EdgeLauncherModel::collapseLater(QPointer<EdgeLauncherModel> self, CancelToken token)
{
    co_await clock().sleepFor(collapseDelay, token);
    // During the wait the model may have been destroyed or the collapse called off.
    if (self && !token.isCancelled())
        self->collapse();
}

void EdgeLauncherModel::menuBeganTracking()
{
    if (!m_expanded)
        return;
    ++m_menuDepth;
    m_collapseTask.cancel();
    expand();
}

void EdgeLauncherModel::menuEndedTracking()
{
    // Menus opened while folded were not counted, yet their closing arrives here too; the floor
    // keeps the count from reaching -1.
    m_menuDepth = std::max(0, m_menuDepth - 1);
    if (m_menuDepth == 0)
        hover(false);
}

} // namespace cantomelle
