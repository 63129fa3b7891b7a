/*
 * Checks that the desktop's colour preference reaches the application's palette and the pixels
 * that widgets paint, both at the start and after a change. A fake source stands in for the
 * desktop, and each StudioAppearance takes ownership of one. The palette belongs to the whole
 * application, so the fixture saves it before each test and restores it afterwards.
 */
#include "app/StudioAppearance.h"
#include "app/UnsavedDictationsQuestion.h"
#include "support/Warnings.h"
#include "support/platform/FakeColorSchemeSource.h"
#include "ui/StudioColors.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Each test leaves the application's palette as it found it.
class StudioAppearanceTest : public ::testing::Test {
protected:
    void TearDown() override { QApplication::setPalette(m_before); }

    static QColor windowPixel(QWidget& widget)
    {
        // A child widget does not normally paint its background itself; filling it makes the pixel
        // show the palette's window colour. grab() renders without showing the widget, and the
        // pixel lies near the corner.
        widget.setAutoFillBackground(true);
        widget.resize(40, 30);
        return widget.grab().toImage().pixelColor(2, 2);
    }

private:
    // Initialised while the fixture is built, before the test body can create a StudioAppearance.
    QPalette m_before = QApplication::palette();
};

TEST_F(StudioAppearanceTest, TheDesktopsPreferenceChoosesTheApplicationsPalette)
{
    const struct {
        ColorScheme desktop;
        QColor window;
        QColor text;
    } cases[] = {
        { ColorScheme::light, Qt::white, QColor(22, 22, 22) },
        { ColorScheme::dark, Qt::black, Qt::white },
        // A desktop that says nothing keeps the program's own look.
        { ColorScheme::noPreference, Qt::black, Qt::white },
    };
    for (const auto& row : cases) {
        // Each row gets its own appearance, so the expected colours must come from that row's
        // preference at construction. The light row comes first, so the dark rows cannot pass on a
        // palette left from it.
        StudioAppearance appearance(std::make_unique<FakeColorSchemeSource>(row.desktop));
        QLabel label(QStringLiteral("Cantomelle"));
        EXPECT_EQ(windowPixel(label), row.window) << int(row.desktop);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), row.text) << int(row.desktop);
    }
}

TEST_F(StudioAppearanceTest, FollowsTheDesktopWhileRunning)
{
    auto source = std::make_unique<FakeColorSchemeSource>(ColorScheme::dark);
    // Moving the pointer hands over ownership but does not move the object, so this reference
    // stays valid as long as `appearance` keeps the source.
    FakeColorSchemeSource& desktop = *source;
    StudioAppearance appearance(std::move(source));
    QWidget window;
    EXPECT_EQ(windowPixel(window), QColor(Qt::black));

    desktop.prefer(ColorScheme::light);
    // Lets events queued by the change run before the colours are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(appearance.scheme(), ColorScheme::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(windowPixel(window), QColor(Qt::white));
    EXPECT_EQ(window.palette().color(QPalette::Highlight), QColor(24, 91, 180));

    desktop.prefer(ColorScheme::dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(windowPixel(window), QColor(Qt::black));
}

TEST_F(StudioAppearanceTest, AWindowOverOneWithItsOwnPaletteLooksLikeIt)
{
    StudioAppearance appearance(std::make_unique<FakeColorSchemeSource>(ColorScheme::light));
    QWidget workspace;
    workspace.setPalette(studioDarkPalette());
    // Qt does not by default pass a parent's palette on to a child that is a window of its own, so
    // the dark look here is not something a plain QDialog would have.
    QDialog sheet(&workspace);
    // Polishing normally happens when a widget is first shown; this brings it about without
    // showing the dialog.
    sheet.ensurePolished();
    EXPECT_EQ(windowPixel(sheet), QColor(Qt::black));

    // The opposite case: the parent has no palette of its own, so the dialog keeps the
    // application's light one.
    QWidget plain;
    QDialog over(&plain);
    over.ensurePolished();
    EXPECT_EQ(windowPixel(over), QColor(Qt::white));
}

// Saved for a person to look at when CANTOMELLE_SCREENSHOTS names a folder: the question a quit
// from the tray asks with no window open, on a light and on a dark desktop.
TEST_F(StudioAppearanceTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "CANTOMELLE_SCREENSHOTS is not set";
    // Some platform plugins log this when a window is shown, so the warning is expected here.
    const ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    for (const auto& [desktop, name] :
        { std::pair { ColorScheme::light, "light" }, std::pair { ColorScheme::dark, "dark" } }) {
        StudioAppearance appearance(std::make_unique<FakeColorSchemeSource>(desktop));
        // The callbacks are placeholders, since only the look of the question is wanted and nobody
        // answers it.
        UnsavedDictationsQuestion question(
            { QStringLiteral("First words"), QStringLiteral("Second words") }, [](const QString&) { return true; },
            [] {});
        question.show();
        const QString file = QStringLiteral("%1-50-quit-question-without-a-window.png").arg(QLatin1String(name));
        // save() returns false when the folder does not exist, so a mistyped folder fails the
        // test.
        ASSERT_TRUE(question.grab().save(QDir(folder).filePath(file)));
    }
}

} // namespace
