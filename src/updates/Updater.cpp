/*
 * Builds the updater from the framework's parts and starts it, or leaves everything off. The
 * constructor calls start, which asks the policy first, prepares the archive check next, and only
 * then takes the framework and wires delegate, drivers and updater together. A false return at any
 * point leads to the same teardown, after which available() is false and checkForUpdates does
 * nothing.
 */
#include "updates/Updater.h"

#include "runtime/Logging.h"
#include "updates/ArchiveGate.h"
#include "updates/GatedUserDriver.h"
#include "updates/UpdatePolicy.h"
#include "updates/UpdateSettings.h"
#include "updates/UpdaterDelegate.h"

namespace cantomelle {

namespace {

void logNotPrepared()
{
    qCWarning(lcUpdates()).noquote() << QStringLiteral("Updater off: the update check could not be prepared");
}

std::optional<UpdateArchiveCheck> makeCheck(const UpdaterParts& parts)
{
    const auto key = parts.settings.find(UpdateSettings::publicEDKey);
    if (key == parts.settings.end() || !key->is_string())
        return std::nullopt;
    // The fixed requirement always goes in; the running application's own is added when it can be
    // read, which makes the count of 2 that is tested below.
    std::vector<QString> requirements { Updater::developerIDRequirement };
    if (const auto own = parts.codeSignature->ownDesignatedRequirement())
        requirements.push_back(*own);
    try {
        UpdateArchiveCheck check(
            toQString(key->get<std::string>()), requirements, parts.codeSignature, parts.temporaryFolder);
        // Without the running application's own requirement an update could be anyone's.
        if (requirements.size() != 2)
            return std::nullopt;
        return check;
    } catch (const ArchiveCheckFailure&) {
        return std::nullopt;
    }
}

} // namespace

Updater::Updater(UpdaterBuild build, UpdaterParts parts)
{
    // start may fail after some members exist; the updater goes first because it was made from the
    // driver and the delegate.
    if (!start(build, parts)) {
        m_updater.reset();
        m_driver.reset();
        m_delegate.reset();
        m_standard.reset();
        m_framework.reset();
    }
}

// Defined here, where the types the header only declares are complete, as unique_ptr needs to
// delete them.
Updater::~Updater() = default;

bool Updater::start(const UpdaterBuild& build, UpdaterParts& parts)
{
    const auto refusal = UpdatePolicy::evaluate(parts.settings, parts.bundleIdentifier, build.websiteRelease,
        build.debugBuild, build.nonReleaseReasons, build.testHost);
    if (refusal) {
        qCInfo(lcUpdates()).noquote() << QStringLiteral("Updater off: %1").arg(refusal->text());
        return false;
    }
    std::optional<UpdateArchiveCheck> check = makeCheck(parts);
    if (!check) {
        logNotPrepared();
        return false;
    }
    m_framework = std::move(parts.framework);
    m_delegate = std::make_unique<UpdaterDelegate>();
    m_standard = m_framework->makeStandardUserDriver();
    m_driver = std::make_unique<GatedUserDriver>(
        *m_standard, std::make_shared<ArchiveGate>(std::move(*check), UpdateDownload(parts.exchange)));
    m_updater = m_framework->makeUpdater(*m_driver, *m_delegate);
    // Done before the updater starts, so that a stored feed URL is already cleared when it begins.
    clearStoredFeedURL();
    if (const auto failed = m_updater->start()) {
        qCWarning(lcUpdates()).noquote() << QStringLiteral("Updater did not start: %1").arg(*failed);
        return false;
    }
    qCInfo(lcUpdates()).noquote() << QStringLiteral("Updater on: %1").arg(releaseMarker);
    // Each value, the current one first, arrives through the event loop.
    connect(m_updater.get(), &FrameworkUpdater::canCheckForUpdatesChanged, this, &Updater::setCanCheck,
        Qt::QueuedConnection);
    // Whoever creates the object can connect to the signal before this first value is delivered.
    QMetaObject::invokeMethod(
        this, [this] { setCanCheck(m_updater && m_updater->canCheckForUpdates()); }, Qt::QueuedConnection);
    return true;
}

void Updater::clearStoredFeedURL()
{
    const auto removed = m_updater->clearFeedURLFromUserDefaults();
    if (!removed)
        return;
    // Only the host reaches the log, not the full URL.
    const QString host = removed->host().isEmpty() ? QStringLiteral("no host") : removed->host();
    qCWarning(lcUpdates()).noquote()
        << QStringLiteral("Removed a stored update feed URL (%1); only the built-in feed is used.").arg(host);
}

void Updater::checkForUpdates()
{
    if (m_updater)
        m_updater->checkForUpdates();
}

void Updater::setCanCheck(bool canCheck)
{
    // m_canCheck starts as false, so a first value of false emits nothing.
    if (m_canCheck == canCheck)
        return;
    m_canCheck = canCheck;
    Q_EMIT canCheckForUpdatesChanged(canCheck);
}

} // namespace cantomelle
