/*
 * Makes the signed archives that the update tests feed to the check. A test fills a staging
 * folder, bsdtar packs its entries under names that may be rewritten, and a libsodium key signs
 * the finished file. Signing comes last, since the signature covers the archive's bytes.
 */
#include "UpdateArchives.h"

#include "runtime/BundleInfo.h"
#include "runtime/Json.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sodium.h>

#include <gtest/gtest.h>

namespace cantomelle::test {

SigningKey SigningKey::make()
{
    // sodium_init returns 0 the first time and 1 when it has already run, so only a negative
    // result is a failure.
    EXPECT_GE(sodium_init(), 0);
    SigningKey key { QByteArray(crypto_sign_PUBLICKEYBYTES, '\0'), QByteArray(crypto_sign_SECRETKEYBYTES, '\0') };
    crypto_sign_keypair(
        reinterpret_cast<unsigned char*>(key.publicKey.data()), reinterpret_cast<unsigned char*>(key.secretKey.data()));
    return key;
}

QString SigningKey::publicBase64() const
{
    return QString::fromLatin1(publicKey.toBase64());
}

// Signs the whole content as a detached signature of 64 bytes, which is 88 characters in Base64.
QString SigningKey::sign(const QString& file) const
{
    QFile archive(file);
    EXPECT_TRUE(archive.open(QIODevice::ReadOnly));
    const QByteArray bytes = archive.readAll();
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
        reinterpret_cast<const unsigned char*>(bytes.constData()), quint64(bytes.size()),
        reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return QString::fromLatin1(signature.toBase64());
}

// An absent value leaves its key out of the JSON altogether, which is how a test gets a
// description without an identifier.
void writeBundleInfo(
    const QString& appFolder, const std::optional<QString>& identifier, const std::optional<QString>& version)
{
    ASSERT_TRUE(QDir().mkpath(appFolder));
    Json info = Json::object();
    if (identifier)
        info["CFBundleIdentifier"] = identifier->toStdString();
    if (version)
        info["CFBundleVersion"] = version->toStdString();
    QFile file(appFolder + QStringLiteral("/bundle-info.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(info.dump()));
}

QString UpdateArchives::make(const QString& name, const std::function<void(const QString& stage)>& fill,
    const QStringList& rename, bool keepAbsolute) const
{
    // Named after the archive, so archives with different names never share a staging folder.
    const QString stage = m_folder.file(name + QStringLiteral(".stage"));
    EXPECT_TRUE(QDir().mkpath(stage));
    fill(stage);
    const QString archive = m_folder.file(name);
    // With -a, bsdtar picks the format from the suffix of the archive's name, so ".zip" gives a
    // zip file.
    QStringList arguments { QStringLiteral("-a"), QStringLiteral("-c"), QStringLiteral("-f"), archive };
    if (keepAbsolute)
        arguments << QStringLiteral("-P");
    for (const QString& pattern : rename)
        arguments << QStringLiteral("-s") << pattern;
    // Must come before the entries: bsdtar changes folder first, so members are stored relative to
    // the stage.
    arguments << QStringLiteral("-C") << stage;
    const QStringList entries
        = QDir(stage).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    arguments << entries;
    EXPECT_EQ(QProcess::execute(QStringLiteral("/usr/bin/bsdtar"), arguments), 0) << name.toStdString();
    return archive;
}

QString UpdateArchives::release(const QString& name, const QString& version) const
{
    return make(name, [&](const QString& stage) {
        writeBundleInfo(stage + QStringLiteral("/Cantomelle"), BundleInfo::bundleIdentifier(), version);
    });
}

} // namespace cantomelle::test
