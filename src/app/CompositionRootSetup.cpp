/*
 * Registers the setup page and supplies its model, the permissions, a way to refresh the facts and
 * builders for the rows it embeds. A builder reads the root's state when it runs, not when the
 * page is registered. The shortcut, double-tap and recording rows come from the same methods as
 * the settings cards, so a change to one of those methods shows in both places.
 */
#include "app/AccessibilityRow.h"
#include "app/CompositionRoot.h"
#include "app/backups/WisprSwitchCard.h"
#include "app/workspace/WorkspacePages.h"
#include "input/insertion/InsertionRoadLine.h"
#include "setup/views/SetupPageView.h"
#include "store/WisprFlowReader.h"

namespace cantomelle {

void CompositionRoot::buildSetupPage()
{
    m_workspacePages.setPage(Section::setup, [this](WorkspaceWindow&) -> QWidget* {
        return new SetupPageView({
            .model = setupModel(),
            .permissions = permissions(),
            .refreshFacts = [this] { refreshSetupFacts(); },
            .switchCard =
                [this](QWidget* parent) {
                    // The parent handed in by the page owns the new row, so nothing here has to
                    // delete it.
                    return new WisprSwitchCard(
                        *m_store, m_defaults, *m_libraryDialogs, false, WisprFlowReader::standardLocation(), parent);
                },
            // The page refreshes the facts itself.
            .accessibilityOffer =
                [this](QWidget* parent) {
                    return new AccessibilityRow(
                        permissions(), setupHelperPanel(), [] {}, parent);
                },
            .insertionRoad =
                [this](QWidget* parent) {
                    return new InsertionRoadLine(m_services.insertionRoad, m_services.watchInsertionRoad, parent);
                },
            .shortcutRoad = [this](QWidget* parent) { return makeShortcutRoadLine(parent); },
            .shortcutSettings = [this](QWidget* parent) { return makeShortcutSettings(parent); },
            .doubleTapSettings = [this](QWidget* parent) { return makeDoubleTapSettings(parent); },
            .recordingControls = [this](QWidget* parent) { return makeRecordingControls(parent); },
        });
    });
}

} // namespace cantomelle
