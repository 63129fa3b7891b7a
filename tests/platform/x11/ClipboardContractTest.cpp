/*
 * Runs one set of clipboard expectations against two drivers, so the in-memory fake used elsewhere
 * cannot drift from the desktop clipboard. The typed fixture builds a driver, prepares it in SetUp
 * and hands its Clipboard to each test. A driver also plays the other application: the fake does
 * so with a direct call, the desktop one by commanding a separate window process and waiting for
 * the change to arrive. The change count ties the tests together, since it shows who wrote last.
 */
#include "X11Session.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/X11Connection.h"
#include "support/FakeDesktop.h"

#include <QGuiApplication>

namespace cantomelle::test {
namespace {

// Gives the first entry of that type across the items. A missing type is nullopt, which stays
// distinct from a type present with empty data.
std::optional<QByteArray> dataOf(const std::vector<ClipboardItemEntries>& items, const QString& type)
{
    for (const auto& item : items) {
        for (const auto& entry : item) {
            if (entry.type == type)
                return entry.data;
        }
    }
    return std::nullopt;
}

// The fake, with another application that copies at once.
struct FakeClipboardDriver {
    void setUp() {}
    Clipboard& clipboard() { return fake; }
    bool otherApplicationCopies(const QString& text)
    {
        fake.copyFromOtherApp(text);
        return true;
    }

    FakeClipboard fake;
};

// The desktop clipboard, with the test window as the other application.
struct QtClipboardDriver {
    // A function rather than a constructor, because ASSERT_TRUE returns from the function it
    // stands in and a constructor cannot use it.
    void setUp()
    {
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
        qt = std::make_unique<QtClipboard>(QGuiApplication::clipboard(), connection);
        ASSERT_TRUE(window.start());
    }
    Clipboard& clipboard() { return *qt; }
    bool otherApplicationCopies(const QString& text)
    {
        // Taken before the command: a count read afterwards could already include the copy, and
        // the wait would then never see a difference.
        const qint64 before = qt->changeCount();
        return window.command("copy " + text.toUtf8(), "copied")
            && processEventsUntil([&] { return qt->changeCount() != before; });
    }

    std::shared_ptr<X11Connection> connection;
    std::unique_ptr<QtClipboard> qt;
    TextWindowProcess window{textWindowProgram()};
};

template <class Driver>
class ClipboardContract : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Decided at compile time for each driver, so the fake's tests also run where there is no
        // X display.
        if constexpr (std::is_same_v<Driver, QtClipboardDriver>)
            CANTOMELLE_REQUIRE_X11();
        driver.setUp();
    }

    Driver driver;
};

using Drivers = ::testing::Types<FakeClipboardDriver, QtClipboardDriver>;
TYPED_TEST_SUITE(ClipboardContract, Drivers);

TYPED_TEST(ClipboardContract, OwnWriteIsOneChangeAndReadsBack)
{
    Clipboard& clipboard = this->driver.clipboard();
    const qint64 before = clipboard.changeCount();
    const qint64 own = clipboard.clearContents();
    EXPECT_GT(own, before);
    EXPECT_EQ(clipboard.changeCount(), own);
    EXPECT_TRUE(clipboard.setText(QStringLiteral("dictated 😀")));
    EXPECT_EQ(clipboard.changeCount(), own) << "the write belongs to the change of the clear";
    EXPECT_EQ(clipboard.text(), QStringLiteral("dictated 😀"));
}

TYPED_TEST(ClipboardContract, AnotherApplicationsCopyIsAChangeWithItsContents)
{
    Clipboard& clipboard = this->driver.clipboard();
    const qint64 before = clipboard.changeCount();
    ASSERT_TRUE(this->driver.otherApplicationCopies(QStringLiteral("copied elsewhere")));
    EXPECT_GT(clipboard.changeCount(), before);
    EXPECT_EQ(dataOf(clipboard.items(), QStringLiteral("text/plain")), QByteArray("copied elsewhere"));
}

TYPED_TEST(ClipboardContract, AWriteAfterAnotherApplicationsCopyIsRefused)
{
    Clipboard& clipboard = this->driver.clipboard();
    // The clear makes the clipboard ours, so the refusals below come from the newer copy and not
    // from a missing clear.
    clipboard.clearContents();
    ASSERT_TRUE(this->driver.otherApplicationCopies(QStringLiteral("newer")));
    EXPECT_FALSE(clipboard.setText(QStringLiteral("ours")));
    EXPECT_FALSE(clipboard.writeItems({{{QStringLiteral("text/plain"), QByteArray("ours")}}}));
    EXPECT_EQ(clipboard.text(), QStringLiteral("newer"));
}

TYPED_TEST(ClipboardContract, SavedItemsWriteBackWithEveryType)
{
    Clipboard& clipboard = this->driver.clipboard();
    const ClipboardItem item{{QStringLiteral("text/plain"), QByteArray("plain")},
                             {QStringLiteral("text/html"), QByteArray("<b>rich</b>")}};
    clipboard.clearContents();
    ASSERT_TRUE(clipboard.writeItems({item}));
    // Held in a variable, so both types are checked against one read.
    const auto items = clipboard.items();
    EXPECT_EQ(dataOf(items, QStringLiteral("text/plain")), QByteArray("plain"));
    EXPECT_EQ(dataOf(items, QStringLiteral("text/html")), QByteArray("<b>rich</b>"));
    clipboard.clearContents();
    EXPECT_TRUE(clipboard.items().empty()) << "cleared";
}

} // namespace
} // namespace cantomelle::test
