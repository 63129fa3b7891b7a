#include "runtime/BundleInfo.h"
#include "runtime/Logging.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cantomelle"));
    QApplication::setOrganizationDomain(QStringLiteral("cantomelle.org"));
    QApplication::setDesktopFileName(cantomelle::BundleInfo::bundleIdentifier());

    const QStringList arguments = QApplication::arguments();
    cantomelle::enableInputDiagnostics(arguments.contains(QStringLiteral("--input-diagnostic")));

    QMainWindow window;
    window.setObjectName(QStringLiteral("cantomelle.workspace"));
    window.setWindowTitle(QStringLiteral("Cantomelle"));
    if (arguments.contains(QStringLiteral("--review-compact")))
        window.resize(680, 460);
    else
        window.resize(1200, 800);
    window.setCentralWidget(new QLabel(QStringLiteral("Cantomelle"), &window));
    window.show();
    return app.exec();
}
