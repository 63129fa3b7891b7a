/*
 * Derives a reference from a dictation's content by encoding chosen fields as JSON and hashing the
 * bytes. Equal fields give equal references, so comparing them reveals a changed dictation.
 * references does this for a requested set and fails unless each requested record turns up exactly
 * once.
 */
#include "context/ContextHistorySnapshot.h"

#include "context/ContextError.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonWriter.h"

#include <QCryptographicHash>

#include <bit>
#include <cmath>

namespace cantomelle::ContextHistorySnapshot {

namespace {

bool tooLong(const std::optional<QString>& text, qsizetype limit)
{
    return text && text->toUtf8().size() > limit;
}

bool tooLong(const OptionalStoredText& text, qsizetype limit)
{
    return text && text->utf8Size() > limit;
}

} // namespace

ContextSourceReference reference(const CaptureResult& record)
{
    if (!std::isfinite(record.createdAt) || record.text.utf8Size() > maxTextBytes
        || tooLong(record.originalText, maxTextBytes) || tooLong(record.recognitionLocale, maxLocaleBytes))
        throw ContextFailure(ContextError::invalidDocument);

    // The schema, key names and writing options all feed the hash: altering any of them changes
    // every reference, and those already stored would no longer match.
    Json content = Json::object();
    content["schema"] = "cantomelle-history-context-v1";
    content["recordID"] = toJson(record.id);
    // The raw bits keep the date exact, with no dependence on how a decimal number is printed.
    content["createdBits"] = std::bit_cast<std::uint64_t>(record.createdAt);
    content["text"] = record.text.toStdString();
    // The key is left out when there is no original text, so absent and empty texts hash
    // differently.
    if (record.originalText)
        content["originalText"] = record.originalText->toStdString();
    putOptional(content, "recognitionLocale", record.recognitionLocale);
    const QByteArray encoded
        = JsonWriter::writeOrThrow(content, JsonWriteOptions { .sortedKeys = true, .escapeSlashes = false });
    const QByteArray digest = QCryptographicHash::hash(encoded, QCryptographicHash::Sha256);
    // A QUuid holds 16 bytes, so the first half of the 32-byte digest is used.
    return { record.id, QUuid::fromRfc4122(QByteArrayView(digest).first(16)) };
}

ContextSourceSet references(const std::set<QUuid>& ids, const std::vector<CaptureResult>& candidates)
{
    if (ids.empty())
        throw ContextFailure(ContextError::emptySelection);
    if (ids.size() > maxRecords || candidates.size() > maxRecords)
        throw ContextFailure(ContextError::invalidDocument);
    std::set<QUuid> seen;
    ContextSourceSet out;
    for (const CaptureResult& record : candidates) {
        if (!ids.contains(record.id))
            continue;
        if (!seen.insert(record.id).second)
            throw ContextFailure(ContextError::staleSource);
        out.insert(reference(record));
    }
    // Candidates outside the request were skipped, so a difference means a missing record: asking
    // for A and B with candidates A and C leaves only A.
    if (seen != ids)
        throw ContextFailure(ContextError::staleSource);
    return out;
}

} // namespace cantomelle::ContextHistorySnapshot
