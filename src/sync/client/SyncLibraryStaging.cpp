#include "sync/client/SyncLibraryStaging.h"

#include "runtime/Logging.h"
#include "sync/links/LibraryBaselines.h"
#include "sync/links/LibraryCandidates.h"
#include "sync/links/WritingSync.h"

namespace cantomelle {

SyncLibraryStaging libraryStaging(
    LibraryData& library, const SyncDeviceState& state, const std::optional<WritingPreferenceStore>& writing)
{
    LibrarySync::Candidates built = LibrarySync::candidates(library, state.accountID());
    // Before the pull that may replace the record of this device's put; the links were
    // checked above. A put of such an item is needless, whatever baseline it names.
    LibrarySync::catchUpBaselines(library, built.values, state);
    SyncLibraryStaging staging { std::move(built.candidates), int(built.leftOut.size()), nullptr };
    if (staging.leftOut > 0)
        qCInfo(lcSync()).noquote() << QStringLiteral("staging leftOut=%1").arg(staging.leftOut);
    if (!writing)
        return staging;
    try {
        if (std::optional<LibrarySyncCandidate> style = WritingSync::stagePreferences(*writing, state))
            staging.candidates.push_back(std::move(*style));
    } catch (...) {
        // Words and snippets go on syncing while the writing style cannot be read.
        staging.writingFailure = std::current_exception();
        qCInfo(lcSync()).noquote() << QStringLiteral("staging writingLeftOut=1");
    }
    return staging;
}

} // namespace cantomelle
