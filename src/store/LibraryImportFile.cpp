#include "store/LibraryImportFile.h"

#include "runtime/AtomicFile.h"
#include "store/ArchiveError.h"
#include "store/StoreCoding.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <openssl/evp.h>

namespace cantomelle {

namespace {

const QString kPackageFormat = QStringLiteral("cantomelle-wispr-import");

// The second accepted format: dictations, words and snippets taken from Wispr Flow.
struct WisprImportPackage {
    QString format;
    qint64 version = 0;
    std::vector<CaptureResult> history;
    std::vector<WordEntry> words;
    std::vector<Snippet> snippets;

    static WisprImportPackage decode(const JsonValue& root)
    {
        return decodeStoreValue(root, [](const JsonValue& root) {
            JsonObjectReader r(root);
            WisprImportPackage package;
            package.format = r.string("format");
            package.version = r.integer("version");
            package.history = r.list<CaptureResult>(
                "history", [](const JsonValue& v) { return CaptureResult::fromJson(v, PrivateStorage::off); });
            package.words = r.list<WordEntry>("words", WordEntry::fromJson);
            package.snippets = r.list<Snippet>("snippets", Snippet::fromJson);
            return package;
        });
    }
};

bool withinSizeLimit(qint64 size)
{
    return size >= 1 && size <= LibraryBackup::maxBytes;
}

std::optional<LibraryBackup> validBackup(const JsonValue& root)
{
    try {
        LibraryBackup backup = LibraryBackup::decode(root);
        backup.validate();
        return backup;
    } catch (const LibraryStoreError&) {
    }
    return std::nullopt;
}

} // namespace

QString sha256DigestHex(const QByteArray& bytes)
{
    // OpenSSL's digest uses the processor's SHA instructions: several times Qt's own speed.
    // The algorithm is looked up once: on a short text the lookup costs more than the hash.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!sha256 || EVP_Digest(bytes.constData(), std::size_t(bytes.size()), digest, &size, sha256, nullptr) != 1)
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    QString hex(qsizetype(size) * 2, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(hex.data());
    for (unsigned int i = 0; i < size; ++i) {
        *out++ = kDigits[digest[i] >> 4];
        *out++ = kDigits[digest[i] & 0xF];
    }
    return hex;
}

LibraryImportFile LibraryImportFile::read(const QString& path, double now)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw LibraryStoreError(FileError { FileError::Kind::notFound, path, ENOENT });
    // A folder or a device is no backup, whatever size it reports.
    if (!info.isFile())
        throw LibraryStoreError(FileError { FileError::Kind::notAFile, path, 0 });
    if (!withinSizeLimit(info.size()))
        throw LibraryStoreError(LibraryError::backupTooLarge);
    auto bytes = readFileBounded(path, LibraryBackup::maxBytes);
    if (!bytes && bytes.error().kind == FileError::Kind::tooLarge)
        throw LibraryStoreError(LibraryError::backupTooLarge);
    if (!bytes)
        throw LibraryStoreError(bytes.error());
    return fromBytes(std::move(bytes).value(), now);
}

LibraryImportFile LibraryImportFile::fromBytes(QByteArray bytes, double now)
{
    if (!withinSizeLimit(bytes.size()))
        throw LibraryStoreError(LibraryError::backupTooLarge);
    QString digest = sha256DigestHex(bytes);
    // Parsed once, in place: the file's bytes are gone before the decoded copy is made. No list
    // of either format may be longer than the longest a backup holds, so a file of millions
    // of elements is refused while it is read, before anything is built for them.
    const JsonDocument document = parseStoreJson(std::move(bytes), LibraryBackup::maxDictations);
    if (std::optional<LibraryBackup> backup = validBackup(document.root()))
        return LibraryImportFile { std::move(*backup), std::move(digest) };

    WisprImportPackage package = WisprImportPackage::decode(document.root());
    if (package.format != kPackageFormat || package.version != 1 || package.history.size() > LibraryBackup::maxDictations
        || package.words.size() > LibraryBackup::maxEntries || package.snippets.size() > LibraryBackup::maxEntries)
        throw ArchiveFailure(ArchiveError::invalidPackage);
    LibraryBackup wrapped;
    wrapped.exportedAt = now;
    wrapped.library.words = std::move(package.words);
    wrapped.library.snippets = std::move(package.snippets);
    wrapped.importedHistory = std::move(package.history);
    wrapped.validate();
    return LibraryImportFile { std::move(wrapped), std::move(digest) };
}

} // namespace cantomelle
