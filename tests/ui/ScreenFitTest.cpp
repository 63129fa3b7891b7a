// Windows on a small screen: within its available geometry, the content scrolling inside.
#include "ui/ScreenFit.h"

#include "support/Warnings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace cantomelle {
namespace {

// 1366 × 768 with a 24-pixel panel at the top.
const QRect laptop(0, 24, 1366, 744);

// The fitted sizes leave 48 pixels of height for the window frame: 744 - 48 = 696 for the main
// window and 540 - 48 = 492 for the sheet. The window placed too low moves up to 768 - 48 - 600 =
// 120 and left to 1366 - 16 - 900 = 450, so 16 pixels of width are kept free too.
TEST(ScreenFit, AWindowKeepsItsSizeWhereItFitsAndIsMadeSmallerAndMovedOnWhereItDoesNot)
{
    struct Case {
        const char* name;
        QSize size;
        // A fixed size sets the minimum as well as the maximum, so fitting such a window means
        // lowering its minimum too.
        bool fixed;
        // Empty when the window has not been moved; it must then stay unplaced, and at is empty
        // too.
        std::optional<QPoint> placed;
        QRect available;
        QSize fitted;
        std::optional<QPoint> at;
    };
    const std::vector<Case> cases {
        { "fits", { 680, 600 }, true, QPoint(300, 60), laptop, { 680, 600 }, QPoint(300, 60) },
        { "the main window", { 1200, 800 }, false, std::nullopt, laptop, { 1200, 696 }, std::nullopt },
        { "a fixed sheet on a short screen", { 680, 600 }, true, QPoint(100, 100), QRect(0, 0, 1024, 540), { 680, 492 },
            QPoint(100, 0) },
        { "below the edge", { 900, 600 }, false, QPoint(600, 400), laptop, { 900, 600 }, QPoint(450, 120) },
        { "off the left", { 400, 300 }, false, QPoint(-200, 30), laptop, { 400, 300 }, QPoint(0, 30) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        if (c.fixed)
            window.setFixedSize(c.size);
        else
            window.resize(c.size);
        if (c.placed)
            window.move(*c.placed);
        ScreenFit::fit(&window, c.available);
        EXPECT_EQ(window.size(), c.fitted);
        if (c.at) {
            EXPECT_EQ(window.pos(), *c.at);
        }
        // Qt sets WA_Moved when a window is given an explicit position. Fitting must not set it on
        // an unplaced window, or the platform would no longer choose where it opens.
        EXPECT_EQ(window.testAttribute(Qt::WA_Moved), c.placed.has_value());
    }
}

TEST(ScreenFit, ADialogTallerThanTheScreenScrollsToItsLastButton)
{
    QDialog dialog;
    // The minimum height of 620 exceeds the 500 pixels available below, so a resize alone could
    // not make the dialog fit.
    dialog.setMinimumSize(760, 620);
    dialog.resize(900, 740);
    auto* frame = new QVBoxLayout(&dialog);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* items = new QVBoxLayout(page);
    for (int i = 0; i < 8; ++i) {
        auto* row = new QPushButton(QStringLiteral("Row %1").arg(i), page);
        row->setMinimumHeight(80);
        items->addWidget(row);
    }
    auto* approve = new QPushButton(QStringLiteral("Approve for export"), page);
    items->addWidget(approve);
    scroll->setWidget(page);
    frame->addWidget(scroll);

    ScreenFit::fit(&dialog, QRect(0, 24, 1366, 500));
    dialog.show();
    ASSERT_LE(dialog.height() + ScreenFit::frameAllowance.height(), 500);
    // Eight rows of at least 80 pixels need 640, more than the fitted dialog has, so the scroll
    // area must have somewhere to scroll.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    scroll->ensureWidgetVisible(approve);
    // The button's rectangle is mapped into dialog coordinates after scrolling, so the check
    // covers its position on the dialog rather than on the page.
    const QRect shown(approve->mapTo(&dialog, QPoint(0, 0)), approve->size());
    EXPECT_TRUE(dialog.rect().contains(shown));
}

TEST(ScreenFit, EveryWindowShownOpensWithinItsScreen)
{
    // The offscreen platform can neither pass on size hints nor raise a dialog.
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    test::ExpectWarning noRaise { QStringLiteral("does not support raise()") };
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    ScreenFit fit;
    // A filter on the application sees the events of every widget in this thread, so it must be in
    // place before the windows are shown. No window is passed to fit directly.
    qApp->installEventFilter(&fit);
    QWidget window;
    window.resize(available.size() + QSize(400, 300));
    QDialog sheet(&window);
    sheet.setFixedSize(available.size() + QSize(50, 50));
    // A floating panel places itself.
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    // Slightly too large on purpose: if the filter treated the panel like the other windows, its
    // size would change.
    panel.resize(available.size() + QSize(10, 10));
    window.show();
    sheet.show();
    panel.show();
    qApp->removeEventFilter(&fit);
    // frameGeometry includes the window frame, so the frame must fit on the screen along with the
    // content.
    EXPECT_TRUE(available.contains(window.frameGeometry()));
    EXPECT_TRUE(available.contains(sheet.frameGeometry()));
    EXPECT_EQ(panel.size(), available.size() + QSize(10, 10));
}

} // namespace
} // namespace cantomelle
