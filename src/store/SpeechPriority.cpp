/*
 * Keeps the ranking of dictionary words for speech hints as a list of identifiers apart from the
 * words themselves. Reading is strict and refuses a malformed list, while writing first reduces
 * the list to what the reader accepts. Because of that pairing, writeSpeechPriority cleans the
 * order before it encodes it, and the limit and the ban on repeats must stay the same on both
 * sides.
 */
#include "store/SpeechPriority.h"

#include "runtime/AtomicFile.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonWriter.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace cantomelle {

std::vector<WordEntry> wordsInSpeechPriorityOrder(
    const std::vector<WordEntry>& words, const std::vector<QUuid>& priority)
{
    // try_emplace keeps the first position of a repeated identifier, so the list B, A, B ranks B
    // at 0 and A at 1.
    std::map<QUuid, std::size_t> position;
    for (std::size_t i = 0; i < priority.size(); ++i)
        position.try_emplace(priority[i], i);
    const auto rank = [&](const WordEntry& word) {
        const auto found = position.find(word.id);
        // Unlisted words share the largest rank and so come last. The stable sort then keeps them
        // in dictionary order: words A, B, C with only C listed come out as C, A, B.
        return found == position.end() ? std::numeric_limits<std::size_t>::max() : found->second;
    };
    std::vector<WordEntry> ordered = words;
    std::stable_sort(
        ordered.begin(), ordered.end(), [&](const WordEntry& a, const WordEntry& b) { return rank(a) < rank(b); });
    return ordered;
}

std::vector<QUuid> writableSpeechPriority(const std::vector<QUuid>& order, const std::vector<WordEntry>& words)
{
    std::set<QUuid> stored;
    for (const WordEntry& word : words)
        stored.insert(word.id);
    std::vector<QUuid> writable;
    std::set<QUuid> seen;
    for (const QUuid& id : order) {
        // The limit counts entries kept, not entries read, so identifiers that are dropped do not
        // use up places.
        if (writable.size() == kSpeechPriorityLimit)
            break;
        // insert reports whether the identifier is new, which keeps the first and highest place of
        // a repeat.
        if (stored.contains(id) && seen.insert(id).second)
            writable.push_back(id);
    }
    return writable;
}

std::optional<std::vector<QUuid>> prioritizedOrder(
    const QUuid& id, const std::vector<WordEntry>& words, const std::vector<QUuid>& priority)
{
    if (std::none_of(words.begin(), words.end(), [&](const WordEntry& word) { return word.id == id; }))
        return std::nullopt;
    // The word is put in front without removing its old place, because the cleaning step drops the
    // later repeat: moving C in A, B, C builds C, A, B, C and yields C, A, B. When a full list
    // gains a new word, the lowest ranked one falls off.
    std::vector<QUuid> order { id };
    order.insert(order.end(), priority.begin(), priority.end());
    return writableSpeechPriority(order, words);
}

// Encodes the list as given; a caller that skips writableSpeechPriority could produce a file the
// decoder refuses.
QByteArray encodeSpeechPriority(const std::vector<QUuid>& order)
{
    return JsonWriter::writeOrThrow(jsonArray(order, [](const QUuid& id) { return toJson(id); }));
}

std::vector<QUuid> decodeSpeechPriority(const JsonValue& json)
{
    if (!json.isArray())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, {}, QStringLiteral("expected a list"));
    if (json.size() > kSpeechPriorityLimit)
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, {}, QStringLiteral("too many entries"));
    std::vector<QUuid> order;
    std::set<QUuid> seen;
    for (const JsonValue element : json) {
        // One bad element refuses the whole list instead of being skipped. Identifiers of words no
        // longer in the dictionary are accepted, since they simply match nothing when the words
        // are ordered.
        const auto id = element.isString() ? parseUuid(element.string()) : std::nullopt;
        if (!id)
            throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, {}, QStringLiteral("not a UUID"));
        if (!seen.insert(*id).second)
            throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, {}, QStringLiteral("repeated UUID"));
        order.push_back(*id);
    }
    return order;
}

} // namespace cantomelle

namespace cantomelle {

std::vector<QUuid> writeSpeechPriority(
    const QString& file, const std::vector<QUuid>& order, const std::vector<WordEntry>& words)
{
    const std::vector<QUuid> writable = writableSpeechPriority(order, words);
    if (auto folder = ensureFolder(QFileInfo(file).absolutePath()); !folder)
        throw FileFailure(folder.error());
    if (auto written = writeFileAtomically(file, encodeSpeechPriority(writable)); !written)
        throw FileFailure(written.error());
    // Reached only after the file was replaced, so a caller can take the result as the order now
    // on disk. It may be shorter than the order passed in.
    return writable;
}

} // namespace cantomelle
