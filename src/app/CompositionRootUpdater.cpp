#include "app/CompositionRoot.h"

#include "runtime/BundleInfo.h"
#include "runtime/RunningUnderTests.h"
#include "updates/Updater.h"

namespace cantomelle {

namespace {

// No Linux build is the website release: Cantomelle comes from source or a package, which
// update it.
UpdaterBuild linuxBuild()
{
#ifdef CANTOMELLE_DEBUG_BUILD
    constexpr bool debug = true;
#else
    constexpr bool debug = false;
#endif
    return UpdaterBuild { .websiteRelease = false, .debugBuild = debug, .testHost = isRunningUnderTests() };
}

} // namespace

Updater& CompositionRoot::updater()
{
    if (!m_updater) {
        m_updater = std::make_unique<Updater>(linuxBuild(),
            UpdaterParts { .settings = Json::object(),
                .bundleIdentifier = BundleInfo::bundleIdentifier(),
                .codeSignature = m_platform.makeCodeSignature(),
                .framework = m_platform.makeUpdateFramework(),
                .exchange = HttpExchange(m_platform.httpTrust),
                .temporaryFolder = m_platform.updateFolder });
    }
    return *m_updater;
}

} // namespace cantomelle
