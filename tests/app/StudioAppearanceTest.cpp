#include "app/StudioAppearance.h"
#include "support/platform/FakeColorSchemeSource.h"
#include "ui/StudioColors.h"

#include <QApplication>
#include <QDialog>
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
        widget.setAutoFillBackground(true);
        widget.resize(40, 30);
        return widget.grab().toImage().pixelColor(2, 2);
    }

private:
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
        StudioAppearance appearance(std::make_unique<FakeColorSchemeSource>(row.desktop));
        QLabel label(QStringLiteral("Cantomelle"));
        EXPECT_EQ(windowPixel(label), row.window) << int(row.desktop);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), row.text) << int(row.desktop);
    }
}

TEST_F(StudioAppearanceTest, FollowsTheDesktopWhileRunning)
{
    auto source = std::make_unique<FakeColorSchemeSource>(ColorScheme::dark);
    FakeColorSchemeSource& desktop = *source;
    StudioAppearance appearance(std::move(source));
    QWidget window;
    EXPECT_EQ(windowPixel(window), QColor(Qt::black));

    desktop.prefer(ColorScheme::light);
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
    QDialog sheet(&workspace);
    sheet.ensurePolished();
    EXPECT_EQ(windowPixel(sheet), QColor(Qt::black));

    QWidget plain;
    QDialog over(&plain);
    over.ensurePolished();
    EXPECT_EQ(windowPixel(over), QColor(Qt::white));
}

} // namespace
