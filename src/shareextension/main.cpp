#include "runtime/Clock.h"
#include "runtime/QtClock.h"
#include "shareextension/InstanceOpener.h"
#include "shareextension/ShareWindow.h"
#include "shareextension/SharedRecording.h"

#include <QApplication>

int main(int argc, char** argv)
{
    using namespace cantomelle;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cantomelle"));
    QApplication::setOrganizationDomain(QStringLiteral("cantomelle.org"));
    QApplication::setDesktopFileName(QStringLiteral("cantomelle-share"));
    QtClock clock;
    Clock::install(&clock);
    int status = 1;
    {
        InstanceOpener opener;
        ShareWindow window({ sharedFiles(QApplication::arguments().mid(1)), [] { return ShareInbox::standard(); }, &opener });
        QObject::connect(&window, &ShareWindow::finished, &app, [](int code) { QApplication::exit(code); });
        window.show();
        status = QApplication::exec();
    }
    Clock::install(nullptr);
    return status;
}
