/*
 * Builds the insertion stack on the real Linux services and puts a separate test window in front
 * of it. The steps of SetUp depend on each other: services, platform, capture, insertion, then the
 * window. The helpers start asynchronous work and wait for its result, so tests can read as plain
 * sequences.
 */
#include "LinuxDesktopFixture.h"


#include <QGuiApplication>

namespace cantomelle::test {

void LinuxDesktopFixture::SetUp()
{
    CANTOMELLE_REQUIRE_X11();
    services = LinuxInputServices::make(LinuxSession::probe(), QGuiApplication::clipboard(), {});
    // Checked before the services are dereferenced: a reason ends SetUp here.
    ASSERT_FALSE(services.unavailableReason) << services.unavailableReason->toStdString();
    workspace = services.workspace.get();
    accessibility = services.accessibility.get();
    diagnostics = std::make_unique<InputDiagnostics>(false);
    platform = std::make_unique<InsertionPlatform>(InsertionPlatform{*services.accessibility, *services.workspace,
                                                                     *services.secureInput, *services.clipboard,
                                                                     *services.keyboard, styleRules, *diagnostics});
    capture = std::make_unique<TargetCapture>(*platform);
    clipboardRestore = std::make_unique<PendingClipboardRestore>();
    insertion = std::make_unique<TextInsertion>(*capture, *clipboardRestore);
    window = std::make_unique<TextWindowProcess>(textWindowProgram());
    ASSERT_TRUE(window->start());
    // A started process need not be the active window yet, so wait until the workspace reports its
    // pid.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto front = workspace->frontmostApplication();
        return front && front->processIdentifier == window->pid();
    })) << "the test window is in front";
}

void LinuxDesktopFixture::TearDown()
{
    window.reset();
}

std::optional<Target> LinuxDesktopFixture::captureTarget(const QUuid& id)
{
    // Each try starts a new capture under the same id; if none succeeds within the wait, the
    // result stays empty.
    std::optional<Target> target;
    // The window's accessibility bridge may need a moment before its focus shows.
    processEventsUntil([&] { return (target = test::waitFor(capture->captureInsertionTarget(id, true, {}))).has_value(); });
    return target;
}

InsertionOutcome LinuxDesktopFixture::insert(const QString& text, const Target& target)
{
    // Made current before the insertion starts, using the id the target was captured under.
    clipboardRestore->setCurrentCapture(target.captureID);
    auto task = insertion->insertTextIntoTarget(text, target, {});
    return test::waitFor(task).outcome;
}

std::optional<QString> LinuxDesktopFixture::fieldText(const Target& target)
{
    return test::waitFor(capture->fieldText(target.element));
}

} // namespace cantomelle::test
