/*
 * Encodes JSON in one fixed form and hashes the bytes.
 */
#include "sync/links/SyncDigest.h"

#include "runtime/JsonWriter.h"
#include "store/LibraryImportFile.h"

namespace cantomelle {

QByteArray syncDigestEncoding(const Json& document)
{
    return JsonWriter::writeOrThrow(document, { .sortedKeys = true, .escapeSlashes = false, .pretty = false });
}

QString syncDigest(const Json& document)
{
    return sha256DigestHex(syncDigestEncoding(document));
}

QString syncDigest(const Json& first, const Json& second)
{
    // The encodings are joined without a separator, so swapping two different documents generally
    // gives another digest.
    return sha256DigestHex(syncDigestEncoding(first) + syncDigestEncoding(second));
}

} // namespace cantomelle
