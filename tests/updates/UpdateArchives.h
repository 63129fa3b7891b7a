#pragma once

#include "support/Fixtures.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace cantomelle::test {

// An Ed25519 key pair made for one test, and signatures of files made with it.
struct SigningKey {
    QByteArray publicKey;
    QByteArray secretKey;

    static SigningKey make();
    QString publicBase64() const;
    QString sign(const QString& file) const;
};

// The application's description inside an unpacked update.
void writeBundleInfo(
    const QString& appFolder, const std::optional<QString>& identifier, const std::optional<QString>& version);

// Update archives made by the test with bsdtar from a staging folder that the test fills.
class UpdateArchives {
public:
    // `fill` gets an empty staging folder; every entry of it goes in, hidden ones too, with
    // the names changed by the bsdtar substitutions in `rename` ("-s" patterns).
    QString make(const QString& name, const std::function<void(const QString& stage)>& fill,
        const QStringList& rename = {}, bool keepAbsolute = false) const;
    // A Cantomelle folder with its description, as a release holds it.
    QString release(const QString& name, const QString& version = QStringLiteral("2")) const;
    QString path() const { return m_folder.path(); }

private:
    TemporaryFolder m_folder;
};

} // namespace cantomelle::test
