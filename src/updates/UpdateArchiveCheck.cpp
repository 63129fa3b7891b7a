/*
 * Decides whether a downloaded archive is the update the feed promised, going from the cheapest
 * evidence to the deepest. The file's size and signature are judged first, then it is unpacked
 * into a fresh private folder, and the application found there is judged by its layout,
 * description and code signature. The first failing step throws and ends the check, so a normal
 * return means each step that applied has passed. The constructor settles the key and the
 * requirements beforehand, which lets the later steps use them untested.
 */
#include "updates/UpdateArchiveCheck.h"

#include "runtime/BundleInfo.h"
#include "runtime/FileDescriptor.h"
#include "runtime/Json.h"
#include "runtime/JsonCoding.h"
#include "runtime/PrivateFolder.h"
#include "updates/ArchiveTool.h"
#include "updates/StrictBase64.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace cantomelle {

namespace {

using Kind = ArchiveCheckFailure::Kind;

// The unpack tool gets this long; a hostile archive can take it no longer.
constexpr Seconds kUnpackLimit { 600.0 };
// The application's description is a few lines.
constexpr qint64 kMaximumBundleInfo = 64 * 1024;

[[noreturn]] void fail(Kind kind, QString detail = {})
{
    throw ArchiveCheckFailure(kind, std::move(detail));
}

// A link as the last part of the path makes the open fail; links in the folders above it are still
// followed.
FileDescriptor openPlain(const QString& path)
{
    return FileDescriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
}

std::optional<Json> readBundleInfo(const QString& appFolder)
{
    const FileDescriptor fd = openPlain(appFolder + QStringLiteral("/bundle-info.json"));
    struct stat st { };
    // The size is bounded before the buffer is allocated from it, so a file of 65,536 bytes is
    // read and one of 65,537 is refused.
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaximumBundleInfo)
        return std::nullopt;
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    if (!readExactly(fd.get(), bytes.data(), bytes.size()))
        return std::nullopt;
    auto parsed = parseJson(bytes);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return std::move(*parsed);
}

// A missing member and one that is not a string both give no value, which the callers' comparisons
// treat as a mismatch.
std::optional<QString> textMember(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return toQString(found->get<std::string>());
}

// Removes the unpack folder on every way out, never through a link.
class UnpackFolder {
public:
    explicit UnpackFolder(QString path) : path(std::move(path))
    {
        // A folder that cannot be made leaves the tool to fail.
        ::mkdir(QFile::encodeName(this->path).constData(), 0700);
    }
    ~UnpackFolder() { PrivateFolder::removeTree(path); }
    UnpackFolder(const UnpackFolder&) = delete;
    UnpackFolder& operator=(const UnpackFolder&) = delete;

    // Constant, so the folder removed at the end is the one that was made.
    const QString path;
};

} // namespace

UpdateArchiveCheck::UpdateArchiveCheck(const QString& publicKeyBase64, std::vector<QString> requirements,
    std::shared_ptr<const CodeSignature> codeSignature, QString temporaryFolder)
    : bundleIdentifier(BundleInfo::bundleIdentifier()), m_requirements(std::move(requirements)),
      m_codeSignature(std::move(codeSignature)), m_temporaryFolder(std::move(temporaryFolder))
{
    const auto key = decodeStrictBase64(publicKeyBase64);
    // sodium_init gives a negative number only on failure and 1 when it has run before, so later
    // instances pass. The size is tested before the point, because that call reads 32 bytes
    // whatever the array holds.
    if (sodium_init() < 0 || !key || key->size() != crypto_sign_PUBLICKEYBYTES
        || !crypto_core_ed25519_is_valid_point(reinterpret_cast<const unsigned char*>(key->constData())))
        fail(Kind::signature);
    if (m_requirements.empty())
        fail(Kind::codeSignature, QStringLiteral("no requirement given"));
    m_publicKey = *key;
}

void UpdateArchiveCheck::check(const QString& archive, const QString& expectedSignature,
    std::optional<quint64> expectedLength, const std::optional<QString>& expectedBuild) const
{
    // The signature comes before unpacking, so an archive that fails it is never given to the
    // tool.
    verifySignature(archive, expectedSignature, expectedLength);
    const UnpackFolder unpacked(
        m_temporaryFolder + QStringLiteral("/cantomelle-update-check-") + uuidString(QUuid::createUuid()));
    // The two "no" options keep the owners and exact permissions recorded in the archive from
    // being applied to the unpacked files.
    const QStringList arguments { QStringLiteral("-x"), QStringLiteral("--no-same-owner"),
        QStringLiteral("--no-same-permissions"), QStringLiteral("-f"), archive, QStringLiteral("-C"), unpacked.path };
    if (!runArchiveTool(unpackTool, arguments, kUnpackLimit))
        fail(Kind::extraction);
    checkUnpacked(unpacked.path, expectedBuild);
}

void UpdateArchiveCheck::verifySignature(
    const QString& archive, const QString& expectedSignature, std::optional<quint64> expectedLength) const
{
    const FileDescriptor fd = openPlain(archive);
    struct stat st { };
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        fail(Kind::unreadable);
    const quint64 size = quint64(st.st_size);
    // The limit itself is allowed: 536,870,912 bytes pass by default, one more does not.
    if (size > maximumBytes)
        fail(Kind::tooLarge);
    // A feed that gives no length skips this comparison.
    if (expectedLength && size != *expectedLength)
        fail(Kind::length);
    // The mapping goes away with this object, so it has to stay in scope until the signature is
    // verified. The descriptor still belongs to fd, which is why the open below must not close it.
    QFile file;
    // Nothing can be mapped of an empty archive: its bytes are none, and the signature judges them.
    static const uchar none = 0;
    const uchar* bytes = size == 0 ? &none : nullptr;
    if (size > 0 && file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        bytes = file.map(0, qint64(size));
    if (!bytes)
        fail(Kind::unreadable);
    const auto signature = decodeStrictBase64(expectedSignature);
    // The verifying call takes no signature length, so exactly 64 bytes must be there, which is 88
    // characters of padded base64.
    if (!signature || signature->size() != crypto_sign_BYTES)
        fail(Kind::signature);
    // The plain scheme over the whole message; the streaming calls would be the prehashed one.
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->constData()), bytes, size,
            reinterpret_cast<const unsigned char*>(m_publicKey.constData()))
        != 0)
        fail(Kind::signature);
}

void UpdateArchiveCheck::checkUnpacked(const QString& folder, const std::optional<QString>& expectedBuild) const
{
    const QStringList entries
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The lists must be equal, so an empty folder, a second entry or even a stray hidden file is
    // refused.
    if (entries != QStringList { appFolderName })
        fail(Kind::layout);
    const QString app = folder + QLatin1Char('/') + appFolderName;
    struct stat st { };
    // A link bearing the right name is refused as well, since lstat describes the link and not its
    // target.
    if (::lstat(QFile::encodeName(app).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        fail(Kind::layout);
    const auto info = readBundleInfo(app);
    // A description that is absent, too long or not a JSON object is reported as a wrong
    // identifier too.
    if (!info || textMember(*info, "CFBundleIdentifier") != bundleIdentifier)
        fail(Kind::bundleIdentifier);
    // Compared as text, so "12" and "012" are different builds. Without an expected build the test
    // is skipped.
    if (expectedBuild && textMember(*info, "CFBundleVersion") != *expectedBuild)
        fail(Kind::version);
    // A returned value is the reason for refusal; none means the signature passed.
    if (const auto detail = m_codeSignature->check(app, m_requirements))
        fail(Kind::codeSignature, *detail);
}

} // namespace cantomelle
