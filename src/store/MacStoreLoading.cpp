/*
 * Fills the store's memory from the library file and its side files. A missing file leaves what
 * memory held, while one that cannot be read clears a flag of its own; the library's and the
 * privacy record's flags make save() and commit() refuse. load() fixes the order: the privacy
 * record has to be known before expired or deleted dictations are removed, and that removal comes
 * before the checkpoint is recovered.
 */
#include "runtime/Clock.h"
#include "store/LearnedWords.h"
#include "store/MacLearnedVocabulary.h"
#include "store/MacStore.h"
#include "store/MacStoreMessages.h"
#include "store/StoreCoding.h"

#include <set>

namespace cantomelle {

namespace {

constexpr std::size_t kMaxSpeechPriorityEntries = 20'000;

// A side file with a size limit of its own: an empty file is as unreadable as one too large.
QByteArray readSizedSideFile(const QString& path, qint64 maxBytes)
{
    QByteArray bytes = LibraryFiles::read(path, maxBytes);
    if (bytes.isEmpty())
        throw MacStoreError(LibraryCodingError { QStringLiteral("The file is empty.") });
    return bytes;
}

std::vector<QUuid> decodeSpeechPriority(const JsonValue& json)
{
    if (!json.isArray())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, {}, QStringLiteral("expected a list"));
    // The limit itself is allowed: 20,000 entries pass, 20,001 are refused before any is parsed.
    if (json.size() > kMaxSpeechPriorityEntries)
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, {}, QStringLiteral("too many entries"));
    std::vector<QUuid> order;
    std::set<QUuid> seen;
    for (const JsonValue element : json) {
        // An element that is no string ends up as none, and so fails just like a malformed UUID.
        const auto id = element.isString() ? parseUuid(element.string()) : std::nullopt;
        if (!id)
            throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, {}, QStringLiteral("not a UUID"));
        // insert() answers false for an id already seen: the list A, B, A throws at its third
        // element, and the whole order is refused rather than shortened.
        if (!seen.insert(*id).second)
            throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, {}, QStringLiteral("repeated UUID"));
        order.push_back(*id);
    }
    return order;
}

} // namespace

void MacStore::load()
{
    loadLibrary();
    loadSpeechPriority();
    // Without the privacy record nobody knows which dictations were to be removed, so neither the
    // removal pass nor the checkpoint's recovery may run.
    if (!loadHistoryPrivacy())
        return;
    try {
        applyRetentionAndPendingRemovals(Clock::current().date());
    } catch (const MacStoreError&) {
        // Its own sentence is in historyError; the next removal pass retries.
    }
    // Has to follow the removal pass, which collects the revoked ids and deals with a revoked
    // checkpoint first.
    recoverDictationCheckpoint();
    loadLearnedSpellings();
    // An error set by a step above is kept; the recovery message does not replace it.
    if (!m_error)
        setError(pendingRecoveryMessage());
}

void MacStore::loadLibrary()
{
    if (!LibraryFiles::exists(m_files.library()))
        return;
    try {
        m_data = decodeLibrary(LibraryFiles::read(m_files.library(), LibraryFiles::maxLibraryBytes));
    } catch (const MacStoreError&) {
        // The throw came before the assignment, so m_data is as it was. With the flag down, save()
        // and commit() do not write that over the unreadable file.
        m_readable = false;
        setError(MacStoreMessages::libraryUnreadable());
    }
}

void MacStore::loadSpeechPriority()
{
    if (!LibraryFiles::exists(m_files.speechPriority()))
        return;
    try {
        m_speechPriority = decodeStoreJson(
            readSizedSideFile(m_files.speechPriority(), LibraryFiles::maxSpeechPriorityBytes), decodeSpeechPriority);
    } catch (const MacStoreError&) {
        m_speechPriorityReadable = false;
        setError(MacStoreMessages::speechPriorityUnreadable());
    }
}

bool MacStore::loadHistoryPrivacy()
{
    // No record is a success too: the privacy settings already in memory apply.
    if (!LibraryFiles::exists(m_files.historyPrivacy()))
        return true;
    try {
        m_privacy = decodeStoreJson(
            LibraryFiles::read(m_files.historyPrivacy(), LibraryFiles::maxRecordBytes), MacHistoryPrivacy::fromJson);
        return true;
    } catch (const MacStoreError&) {
        // The library file is left alone; only what is shown is hidden.
        m_privacyReadable = false;
        // The emptied history cannot reach the library file, since save() and commit() refuse
        // while m_privacyReadable is false.
        m_data.history.clear();
        setHistoryError(MacStoreMessages::privacyUnreadable());
        setError(MacStoreMessages::privacyUnreadable());
        return false;
    }
}

void MacStore::loadLearnedSpellings()
{
    if (!LibraryFiles::exists(m_files.learnedSpellings()))
        return;
    const auto unreadable = [this] {
        m_hintsReadable = false;
        m_learningError = MacStoreMessages::learnedSpellingsUnreadable();
        Q_EMIT changed();
    };
    try {
        const auto vocabulary
            = decodeStoreJson(readSizedSideFile(m_files.learnedSpellings(), LibraryFiles::maxLearnedSpellingsBytes),
                MacLearnedVocabulary::fromJson);
        // Called for what it throws: words that fail its checks never reach m_learnedHints.
        validatedLearnedWords(vocabulary.version, vocabulary.words);
        m_learnedHints = vocabulary.words;
        Q_EMIT changed();
    } catch (const MacStoreError&) {
        unreadable();
    } catch (const LibraryFailure&) {
        unreadable();
    }
}

} // namespace cantomelle
