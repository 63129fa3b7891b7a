/*
 * Gives updater tests their common setup: one helper builds an Updater from fakes, one puts a
 * signed archive on the loopback host and returns the feed item for it, and one reads back the
 * log. Values such as startError and storedFeed must be set before `make`, which copies them into
 * the fake framework. After that a test drives the updater through `framework`.
 */
#pragma once

#include "UpdateArchives.h"

#include "runtime/BundleInfo.h"
#include "support/SkipWhenMissing.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/SecretScan.h"
#include "support/platform/FakeCodeSignature.h"
#include "support/platform/FakeUpdateFramework.h"
#include "updates/UpdateSettings.h"
#include "updates/Updater.h"

namespace cantomelle::test {

// An updater over the fake framework and code signature, whose gate downloads from a loopback
// host under the update host's name; archives are signed with the test's key.
class UpdaterFixture : public ManualClockTest {
protected:
    // Shared by the route and the item's URL, so a test can count downloads with hits(kPath).
    static inline const std::string kPath = "/linux/Cantomelle-2.zip";

    void SetUp() override
    {
        ManualClockTest::SetUp();
        if (!backend.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no loopback backend: " + backend.missing());
    }

    // Holds the public half of this fixture's own key, so that archives signed in `serve` verify
    // against it.
    Json releaseSettings() const
    {
        return Json {
            { UpdateSettings::feedURL, "https://cantomelle.org/linux/appcast.xml" },
            { UpdateSettings::publicEDKey, key.publicBase64().toStdString() },
            { UpdateSettings::requireSignedFeed, true },
            { UpdateSettings::verifyBeforeExtraction, true },
            { UpdateSettings::signedFeedFailureExpiration, 0 },
            { UpdateSettings::allowsAutomaticUpdates, false },
        };
    }

    std::unique_ptr<Updater> make(
        UpdaterBuild build = UpdaterBuild { .websiteRelease = true }, std::optional<Json> settings = {})
    {
        auto owned = std::make_unique<FakeUpdateFramework>();
        // Taken before the move below gives the framework away; use it only while the updater
        // returned here lives.
        framework = owned.get();
        framework->startError = startError;
        framework->storedFeed = storedFeed;
        // Connections for cantomelle.org:443 go to the loopback port, and the backend's
        // certificate is the one given as trusted. Items can therefore keep the host name that
        // UpdatePolicy demands.
        UpdaterParts parts { settings.value_or(releaseSettings()), BundleInfo::bundleIdentifier(), signature,
            std::move(owned),
            HttpExchange(HttpTrust { { backend.certificate() },
                HttpConnectTarget { QStringLiteral("cantomelle.org"), 443, quint16(backend.url(QString()).port()) } }),
            scratch.file(QStringLiteral("updates")) };
        auto made = std::make_unique<Updater>(std::move(build), std::move(parts));
        // Lets work queued during construction finish, so a test starts from a settled state.
        runUntilIdle();
        return made;
    }

    // A feed item for `archive`, served at kPath.
    UpdateItem serve(const QString& archive)
    {
        QFile file(archive);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        LoopbackReply reply;
        reply.body = file.readAll().toStdString();
        reply.contentType = "application/zip";
        backend.route("GET", kPath, reply);
        UpdateItem item;
        item.fileURL = QUrl(QStringLiteral("https://cantomelle.org") + QString::fromStdString(kPath));
        item.installationType = QStringLiteral("application");
        // Measured from the file, so it agrees with the body served.
        item.contentLength = quint64(file.size());
        item.versionString = QStringLiteral("2");
        item.rawProperties
            = Json { { "enclosure", Json { { UpdateItem::edSignatureAttribute, key.sign(archive).toStdString() } } } };
        return item;
    }

    // Keeps messages of the updates category and cuts the prefix with its space, so tests can
    // compare whole lists without lines from elsewhere.
    QStringList updateLines() const
    {
        QStringList lines;
        for (const QString& line : log.messages()) {
            if (line.startsWith(QStringLiteral("org.cantomelle.Cantomelle.updates ")))
                lines.append(line.mid(int(qstrlen("org.cantomelle.Cantomelle.updates "))));
        }
        return lines;
    }

    CapturedLog log;
    SigningKey key = SigningKey::make();
    std::shared_ptr<FakeCodeSignature> signature = std::make_shared<FakeCodeSignature>();
    UpdateArchives archives;
    TemporaryFolder scratch;
    LoopbackBackend backend { LoopbackBackend::Scheme::https };
    std::optional<QString> startError;
    std::optional<QUrl> storedFeed;
    // Null until `make` runs, and not owned.
    FakeUpdateFramework* framework = nullptr;
};

} // namespace cantomelle::test
