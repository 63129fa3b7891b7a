/*
 * Builds the History card without a parent, for the caller to place; its single row of controls is
 * parented to the card.
 */
#include "history/HistorySettingsGroup.h"

#include "history/HistoryControls.h"
#include "ui/StudioSettingsGroup.h"

namespace cantomelle {

StudioSettingsGroup* historySettingsGroup(LibraryStore& store, Recorder& recorder)
{
    auto* group = new StudioSettingsGroup(
        QStringLiteral("History"), QStringLiteral("Retention applies to recent and imported dictations."));
    group->addRow(new HistoryControls(store, recorder, group));
    return group;
}

} // namespace cantomelle
