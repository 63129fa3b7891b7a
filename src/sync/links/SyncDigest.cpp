#include "sync/links/SyncDigest.h"

#include "runtime/JsonWriter.h"

#include <QCryptographicHash>

namespace cantomelle {

namespace {

QString hexDigest(QCryptographicHash& hash)
{
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

QByteArray syncDigestEncoding(const Json& document)
{
    return JsonWriter::writeOrThrow(document, { .sortedKeys = true, .escapeSlashes = false, .pretty = false });
}

QString syncDigest(const Json& document)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(syncDigestEncoding(document));
    return hexDigest(hash);
}

QString syncDigest(const Json& first, const Json& second)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(syncDigestEncoding(first));
    hash.addData(syncDigestEncoding(second));
    return hexDigest(hash);
}

} // namespace cantomelle
