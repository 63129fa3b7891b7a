#include "support/Warnings.h"

#ifdef CANTOMELLE_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    // What the program asks to know that a test runs it; children of the test inherit it.
    qputenv("CANTOMELLE_TEST_HOST", "1");
    // Listing the tests runs while building, where no display may exist.
    if (GTEST_FLAG_GET(list_tests))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    cantomelle::test::installWarningHandler();
    return RUN_ALL_TESTS();
}
