/*
 * Two groups of checks guard the library: one holds each link against its own identifier and item,
 * the other decides whether a value may be synced. Failures are thrown, and isValidLibraryValue
 * alone turns them into a verdict, so one bad item need not stop its caller.
 */
#include "sync/links/LibraryChecks.h"

#include "personalize/LearnableWords.h"
#include "store/LibraryError.h"
#include "syncrecords/SyncFailure.h"
#include "syncrecords/SyncHTTPFailure.h"
#include "sync/links/LibraryItemValues.h"

namespace cantomelle::LibrarySync {

namespace {

void requireConsistent(bool condition)
{
    if (!condition)
        fail(SyncFailure::corruptSnapshot);
}

void validateLink(const QUuid& id, const LibrarySyncLink& link, const sync::UuidMap<SyncValue>& values)
{
    if (link.privacyMarker)
        link.privacyMarker->validate(id, link.accountID);
    if (!link.baseline)
        return;
    const SyncRecord& baseline = *link.baseline;
    baseline.validate();
    requireConsistent(baseline.id == id && isLibraryKind(baseline.kind));
    const auto item = values.find(id);
    // A link may outlive its item, which is how a removal is recognised, so a missing item passes.
    requireConsistent(item == values.end() || item->second.kind() == baseline.kind);
}

std::vector<const QString*> textsToCheck(const SyncValue& value)
{
    const SyncValue::Payload& payload = value.payload();
    if (const auto* word = std::get_if<SyncValue::Vocabulary>(&payload))
        return { &word->spoken, &word->written };
    if (const auto* snippet = std::get_if<SyncValue::Snippet>(&payload))
        return { &snippet->phrase, &snippet->text };
    if (std::holds_alternative<SyncValue::WritingPreferences>(payload))
        return {};
    // The pointer is null for every kind not handled above, and those are refused together with
    // unlearnable spellings.
    const auto* spelling = std::get_if<SyncValue::LearnedSpelling>(&payload);
    if (!spelling || !learnableWords(spelling->written))
        fail(SyncFailure::invalidRecord);
    return { &spelling->written };
}

} // namespace

bool isLibraryKind(SyncValue::Kind kind)
{
    using K = SyncValue::Kind;
    return kind == K::vocabulary || kind == K::snippet || kind == K::learnedSpelling;
}

void validateLinks(const LibraryData& library)
{
    // Building the values is itself the check for unique identifiers, since libraryValues throws
    // on a repeated one.
    validateLinks(library, libraryValues(library));
}

void validateLinks(const LibraryData& library, const sync::UuidMap<SyncValue>& values)
{
    for (const auto& [id, link] : library.localSyncLinks)
        validateLink(id, link, values);
}

void validateLibraryValue(const SyncValue& value)
{
    value.validate();
    for (const QString* text : textsToCheck(value)) {
        // Blank means empty after trimming, so a text of three spaces fails while " a " passes.
        if (text->trimmed().isEmpty())
            throw LibraryFailure(LibraryError::emptyFields);
    }
}

bool isValidLibraryValue(const SyncValue& value)
{
    try {
        validateLibraryValue(value);
        // Only these three failure types become false; any other exception still reaches the
        // caller.
        return true;
    } catch (const SyncFailureError&) {
    } catch (const SyncHTTPFailureError&) {
    } catch (const LibraryFailure&) {
    }
    return false;
}

} // namespace cantomelle::LibrarySync
