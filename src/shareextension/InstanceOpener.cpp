#include "shareextension/InstanceOpener.h"

#include "shareinbox/InstanceChannel.h"
#include "shareinbox/InstanceClient.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace cantomelle {

void InstanceOpener::open(const QUrl& url, std::function<void(bool opened)> done)
{
    const std::optional<QString> folder = InstanceChannel::folder();
    if (!folder) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(false); });
        return;
    }
    using std::chrono::milliseconds;
    auto* client = new InstanceClient(InstanceChannel::socketPath(*folder), { milliseconds(100), milliseconds(10'000), milliseconds(5'000) }, this);
    connect(client, &InstanceClient::unreachable, this, &InstanceOpener::startApplication);
    connect(client, &InstanceClient::finished, this, [client, done = std::move(done)](bool acknowledged) {
        client->deleteLater();
        done(acknowledged);
    });
    QStringList arguments { url.toString(QUrl::FullyEncoded) };
    // So that the window the application brings forward may take the focus this launch was given.
    if (const QString startup = qEnvironmentVariable("DESKTOP_STARTUP_ID"); !startup.isEmpty())
        arguments.append(QStringLiteral("--desktop-startup-id=") + startup);
    client->send(arguments);
}

QString InstanceOpener::applicationProgram(const QString& helperFolder)
{
    const QFileInfo beside(helperFolder + QStringLiteral("/cantomelle"));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("cantomelle"));
}

void InstanceOpener::startApplication()
{
    const QString program = applicationProgram(QCoreApplication::applicationDirPath());
    // Without arguments: the link follows over the socket once it listens.
    if (!program.isEmpty())
        QProcess::startDetached(program, {});
}

} // namespace cantomelle
