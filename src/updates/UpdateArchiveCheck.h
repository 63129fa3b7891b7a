#pragma once

#include "platform/CodeSignature.h"
#include "updates/ArchiveCheckFailure.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {

// Verifies a downloaded update archive: its size, its length against the feed, its Ed25519
// signature over the mapped bytes, its layout once unpacked by bsdtar, the identity and build
// number of the application inside and that application's code signature. Every check blocks
// its thread: call it on a worker. Failures are thrown as ArchiveCheckFailure.
class UpdateArchiveCheck {
public:
    static constexpr quint64 defaultMaximumBytes = 536870912;
    static inline const QString unpackTool = QStringLiteral("/usr/bin/bsdtar");

    // Throws `signature` for a key that is not 32 bytes of strict base64 making an Ed25519
    // point, and `codeSignature` "no requirement given" for an empty list.
    UpdateArchiveCheck(const QString& publicKeyBase64, std::vector<QString> requirements,
        std::shared_ptr<const CodeSignature> codeSignature, QString temporaryFolder);

    void check(const QString& archive, const QString& expectedSignature, std::optional<quint64> expectedLength,
        const std::optional<QString>& expectedBuild) const;

    const QString& temporaryFolder() const { return m_temporaryFolder; }

    QString bundleIdentifier;
    QString appFolderName = QStringLiteral("Cantomelle");
    quint64 maximumBytes = defaultMaximumBytes;

private:
    void verifySignature(
        const QString& archive, const QString& expectedSignature, std::optional<quint64> expectedLength) const;
    void checkUnpacked(const QString& folder, const std::optional<QString>& expectedBuild) const;

    QByteArray m_publicKey;
    std::vector<QString> m_requirements;
    std::shared_ptr<const CodeSignature> m_codeSignature;
    QString m_temporaryFolder;
};

} // namespace cantomelle
