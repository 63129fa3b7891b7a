#include "WorkspaceFixture.h"

#include "dictation/Recorder.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"

namespace cantomelle::test {

WorkspaceFixture::WorkspaceFixture()
{
    buildRoot();
}

void WorkspaceFixture::buildRoot()
{
    root = std::make_unique<CompositionRoot>(fake.platform(), [] { });
    services.emplace(root->workspaceServices());
    services->motion.reduceMotionOverride = true;
    // Tests that need them give the permissions and the setup their own answers.
    services->permissionsAllGranted = {};
    services->refreshPermissions = {};
    services->presentSetup = {};
    services->closeSetup = {};
}

WorkspaceFixture::~WorkspaceFixture()
{
    m_windows.reset();
    root->recorder().cancel(QStringLiteral("Cancelled"));
    for (int step = 0; step < 20; ++step) {
        clock.advance(Seconds(0.5));
        runUntilIdle();
    }
    auto writes = root->store().writesFinished();
    test::waitFor(writes);
    root.reset();
    // The capsule's preview sleep, cancelled as the root went, ends on the loop.
    runUntilIdle();
}

void WorkspaceFixture::relaunchOver(LibraryData library)
{
    test::waitFor(root->store().commit(std::move(library)));
    test::waitFor(root->store().writesFinished());
    services.reset();
    root.reset();
    runUntilIdle();
    buildRoot();
}

namespace {
const QSize kOpeningSize(1200, 800);
}

WorkspaceWindows& WorkspaceFixture::windows()
{
    if (!m_windows)
        m_windows = std::make_unique<WorkspaceWindows>(*services, kOpeningSize, clock.now());
    return *m_windows;
}

WorkspaceWindow& WorkspaceFixture::openWindow(std::optional<Section> start)
{
    WorkspaceWindow* window = windows().open(start);
    // The window fits the screen it opens on, and the offscreen screen is smaller: the tests
    // judge the window as a large screen opens it.
    window->resize(kOpeningSize);
    runUntilIdle();
    return *window;
}

std::vector<QUuid> WorkspaceFixture::setHistory(std::vector<QUuid> ids)
{
    LibraryData data = root->store().data();
    data.history.clear();
    double createdAt = 1000;
    for (const QUuid& id : ids) {
        CaptureResult capture;
        capture.id = id;
        capture.text = QStringLiteral("Dictation ") + id.toString();
        capture.createdAt = createdAt--;
        data.history.push_back(capture);
    }
    root->store().setData(std::move(data));
    return ids;
}

void WorkspaceFixture::resizeTo(WorkspaceWindow& window, int width, int height)
{
    window.resize(width, height);
    runUntilIdle();
}

} // namespace cantomelle::test
