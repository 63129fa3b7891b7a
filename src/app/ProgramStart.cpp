#include "app/ProgramStart.h"

#include "app/Application.h"
#include "app/FileChooserChoice.h"
#include "app/FloatingWindowsChoice.h"
#include "app/TrayIcons.h"
#include "app/QuitSignals.h"
#include "app/SingleInstance.h"
#include "app/StudioAppearance.h"
#include "app/UrlRoute.h"
#include "app/UserFolders.h"
#include "runtime/Clock.h"
#include "runtime/Logging.h"
#include "runtime/QtClock.h"
#include "ui/AccessibleScrollArea.h"
#include "ui/KeyboardFocusFrame.h"
#include "ui/StudioStyle.h"

#include <QApplication>

#include <cstdio>

namespace cantomelle {

namespace {

void complain(const QString& sentence)
{
    std::fprintf(stderr, "%s\n", sentence.toLocal8Bit().constData());
}

} // namespace

int runProgram(int& argc, char** argv, const std::function<void(AppPlatform&)>& adjust)
{
    // Qt opens one window system and one platform theme per process, read here as the
    // application is made; the programs Cantomelle opens keep their own choice.
    const auto platforms
        = FloatingWindowsChoice::platformRequest(LinuxSession::probe(), QProcessEnvironment::systemEnvironment());
    if (platforms)
        qputenv("QT_QPA_PLATFORM", *platforms);
    const auto theme
        = FileChooserChoice::themeRequest(QProcessEnvironment::systemEnvironment(), FileChooserChoice::installed());
    if (theme)
        qputenv("QT_QPA_PLATFORMTHEME", *theme);
    QApplication app(argc, argv);
    if (platforms)
        qunsetenv("QT_QPA_PLATFORM");
    if (theme)
        qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication::setApplicationName(QStringLiteral("Cantomelle"));
    QApplication::setOrganizationDomain(QStringLiteral("cantomelle.org"));
    // Named like the installed desktop entry, cantomelle.desktop.
    QApplication::setDesktopFileName(QStringLiteral("cantomelle"));
    // Every window, and the setup's picture of the application in a list, show this icon.
    QApplication::setWindowIcon(TrayIcons::idle());
    QApplication::setStyle(new StudioStyle);
    const KeyboardFocusFrame focusFrame;
    // The tray icon keeps the program running with no window open.
    QApplication::setQuitOnLastWindowClosed(false);
    installAccessibleScrollAreas();

    if (const std::optional<QString> reason = UserFolders::unusableHomeReason()) {
        complain(reason.value());
        return 1;
    }

    // A recording named in a terminal is opened by its URL, also by an instance already running.
    const QStringList given = QApplication::arguments();
    const QStringList arguments = given.mid(0, 1) + UrlRoute::withFileUrls(given.mid(1));
    // Settled before the library loads: a second launch must not read it.
    SingleInstance instance;
    switch (instance.claim(arguments.mid(1))) {
    case SingleInstance::Claim::first:
        break;
    case SingleInstance::Claim::handedOver:
        return 0;
    case SingleInstance::Claim::failed:
        complain(instance.failure());
        return 1;
    }

    enableInputDiagnostics(arguments.contains(QStringLiteral("--input-diagnostic")));
    QtClock clock;
    Clock::install(&clock);
    QuitSignals quitSignals;
    int status = 0;
    {
        AppPlatform platform = linuxAppPlatform(arguments);
        if (adjust)
            adjust(platform);
        // Before any window: the desktop's answer comes later and switches the palette then.
        StudioAppearance appearance(platform.makeColorSchemeSource ? platform.makeColorSchemeSource() : nullptr);
        Application application(std::move(platform), arguments);
        QObject::connect(&instance, &SingleInstance::launched, &application, &Application::openArguments);
        application.start();
        status = QApplication::exec();
        application.shutDown();
    }
    Clock::install(nullptr);
    return status;
}

} // namespace cantomelle
