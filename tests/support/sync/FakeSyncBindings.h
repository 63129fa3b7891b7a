#pragma once

#include "runtime/CancelToken.h"
#include "sync/client/SyncBindings.h"

#include <QString>
#include <QUuid>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace cantomelle::test {

// Bindings that record every call by name ("stageLibrary", "recover:library", …), answer what
// the test set, throw what it planted, and wait where it holds them. The record stays usable
// after this object is gone.
class FakeSyncBindings {
public:
    struct Answers {
        LibrarySyncOutcome recover;
        LibrarySyncOutcome stageLibrary;
        LibrarySyncOutcome applyLibrary;
        LibrarySyncOutcome applyHistory;
        int stageHistory = 0;
        int stagePreferences = 0;
        int applyPreferences = 0;
        std::optional<QUuid> heldWritingChoice;
        SyncWritingChoiceReview writingReview;
        // What `review` answers; without one it fails as unscripted.
        std::optional<SyncConflictReview> conflictReview;
        // What reviewPrivacyLocal and reviewKeptCopy give; refused as unscripted while none.
        std::optional<SyncPrivacyLocalReview> privacyLocal;
        std::optional<KeptCopyReview> keptReview;
        // keptCopies' page by cursor ("" for the first page); any other cursor gets an empty page.
        std::map<QString, KeptCopyPage> keptPages;
    };

    FakeSyncBindings();

    SyncBindings bindings() const;

    Answers& answers();
    const std::vector<QString>& calls() const;
    // The calls named `name`, in order of arrival.
    int count(const QString& name) const;
    void clearCalls();
    // Every later call named `name` throws `error`; none clears it.
    void failWith(const QString& name, std::exception_ptr error);
    // Later calls named `name` wait until released (or cancelled).
    void hold(const QString& name);
    // Lets the waiting calls named `name` go on; later ones no longer wait.
    void release(const QString& name);
    int waiting(const QString& name) const;
    // The deletions `applyPrivacy` was called with, and the choices `chooseWriting` made.
    const std::vector<QUuid>& appliedPrivacy() const;
    const std::vector<SyncWritingChoice>& writingChoices() const;
    // The cursors keptCopies was asked for.
    const std::vector<std::optional<QString>>& keptCursors() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace cantomelle::test
