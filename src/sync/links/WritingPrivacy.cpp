/*
 * Carries a finished privacy deletion over to the local writing style, and later finds or removes
 * a copy that was kept. applyPrivacyDeletion stores the marker in the link; keptCopy reads it back
 * while keptLocalCopy is true, and removeKeptCopy clears that flag. With no resolution given, the
 * style is reset only if it still matches the synced baseline.
 */
#include "syncrecords/SyncFailure.h"
#include "sync/links/SyncDigest.h"
#include "sync/links/WritingSync.h"

namespace cantomelle::WritingSync {

namespace {

void requireUnchangedSinceBaseline(const WritingPreferenceState& state, const WritingSyncLink& link,
                                   const SyncPrivacyDeletion& deletion)
{
    const auto& baseline = link.baseline;
    // The deletion must cover the revision last synced here: with the baseline at 4, a deletion
    // based on 3 is a conflict. A held choice or an inactive baseline is one too.
    if (link.heldWritingChoiceID || !baseline || deletion.baseRevision < baseline->revision || !baseline->isActive())
        fail(SyncFailure::conflictPending);
    if (!(writingValue(state.style) == *baseline->value()))
        fail(SyncFailure::conflictPending);
}

} // namespace

void applyPrivacyDeletion(WritingPreferenceState& state, const std::optional<SyncPrivacyLocalResolution>& resolution,
                          const SyncDeviceState& device, const SyncPrivacyDeletion& deletion, PrivacyMarker marker)
{
    if (resolution) {
        // privacyReview also fails when the link is absent or names another record or account, so
        // the quiet returns below serve only calls without a resolution.
        requireReviewed(privacyReview(state, device, deletion) == resolution->local);
        if (resolution->choice == SyncPrivacyLocalChoice::removeFromDevice) {
            marker.keptLocalCopy.reset();
        } else {
            requireReviewed(resolution->local.value.has_value());
            marker.keptLocalCopy = true;
        }
    }
    const auto link = loadLink(state);
    if (!link)
        return;
    if (link->accountID != device.accountID())
        fail(SyncFailure::wrongAccount);
    if (link->recordID != deletion.recordID)
        return;
    if (!resolution) {
        // The same marker already stored means an earlier call did the work. Without this return a
        // repeat would fail, since storing the marker drops the baseline.
        const auto& stored = link->privacyMarker;
        if (stored && stored->requestID == marker.requestID && stored->receipt == marker.receipt)
            return;
        requireUnchangedSinceBaseline(state, *link, deletion);
    }
    if (marker.keptLocalCopy != true)
        resetToLight(state);
    storeLink(state, { link->accountID, link->recordID, std::nullopt, link->appliedDecisionID, std::move(marker), std::nullopt });
}

std::optional<KeptCopy> keptCopy(const WritingPreferenceState& state, const QUuid& accountID)
{
    const auto link = loadLink(state);
    if (!link || link->accountID != accountID)
        return std::nullopt;
    if (!link->privacyMarker || link->privacyMarker->keptLocalCopy != true)
        return std::nullopt;
    SyncValue value = writingValue(state.style);
    link->privacyMarker->validate(link->recordID, link->accountID);
    // The digest covers the whole state and not just the style, so removeKeptCopy refuses a copy
    // taken before a change to the state's JSON.
    QString fingerprint = syncDigest(value.toJson(), state.toJson());
    return KeptCopy { link->recordID, KeptCopy::Source::writing, std::move(value), *link->privacyMarker, std::move(fingerprint) };
}

void removeKeptCopy(WritingPreferenceState& state, const KeptCopy& copy, const QUuid& accountID)
{
    requireReviewed(copy.source == KeptCopy::Source::writing);
    const auto current = keptCopy(state, accountID);
    requireReviewed(current && *current == copy);
    auto link = loadLink(state);
    requireReviewed(link.has_value());
    resetToLight(state);
    // The marker itself stays as the record of the deletion; only the claim to a kept copy goes,
    // after which keptCopy finds none.
    if (link->privacyMarker)
        link->privacyMarker->keptLocalCopy.reset();
    storeLink(state, *link);
}

} // namespace cantomelle::WritingSync
