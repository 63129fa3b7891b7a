/*
 * Checks which account banner a workspace window shows for a given sign-in state, connection state
 * and section, and what the banners' buttons do. The parameterised part calls the choice function
 * alone over a table of inputs. The other part opens a window whose account hooks read flags held
 * by the test: announce changes the flags, calls the stored watchers, and the test then looks at
 * the window. The hooks are installed in the fixture's constructor, before a test body opens its
 * window.
 */
#include "WorkspaceFixture.h"

#include "app/workspace/AccountBannerGroup.h"
#include "app/workspace/ReconnectingBanner.h"
#include "app/workspace/SignInAgainBanner.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Shown = AccountBannerGroup::Shown;

namespace {

struct BannerRow {
    bool signInAgainDue;
    bool reconnectingDue;
    std::optional<Section> section;
    Shown shown;
};

class BannerChoice : public ::testing::TestWithParam<BannerRow> { };

TEST_P(BannerChoice, ShowsAtMostOneBannerAndNeverSignInAgainOnTheAccountPage)
{
    const BannerRow& row = GetParam();
    EXPECT_EQ(AccountBannerGroup::choose(row.signInAgainDue, row.reconnectingDue, row.section), row.shown);
}

// With both banners due and no section, signing in again wins. With both due on the account page,
// that banner is left out and the reconnecting one takes its place, so the group does not end up
// empty.
INSTANTIATE_TEST_SUITE_P(Rows, BannerChoice,
    ::testing::Values(BannerRow { false, false, Section::dictation, Shown::none },
        BannerRow { true, false, Section::dictation, Shown::signInAgain },
        BannerRow { true, true, std::nullopt, Shown::signInAgain },
        BannerRow { false, true, Section::notes, Shown::reconnecting },
        BannerRow { true, false, Section::account, Shown::none },
        BannerRow { true, true, Section::account, Shown::reconnecting },
        BannerRow { false, true, Section::account, Shown::reconnecting }));

// The workspace window over account hooks the test scripts.
class AccountBannersTest : public WorkspaceFixture {
protected:
    AccountBannersTest()
    {
        services->accountBanners = AccountBannerHooks {
            .showsSignInAgainBanner = [this] { return signInAgainDue; },
            .showsReconnectingBanner = [this] { return reconnectingDue; },
            .watch = [this](QObject* receiver,
                         std::function<void()> changed) { watchers.emplace_back(receiver, std::move(changed)); },
            .retry = [this] { ++retries; },
        };
    }

    void announce(bool signInAgain, bool reconnecting)
    {
        // Both flags are set before the first callback runs, because a callback can read them back
        // through the hooks and would otherwise see a mix of old and new state.
        signInAgainDue = signInAgain;
        reconnectingDue = reconnecting;
        for (const auto& [receiver, changed] : watchers)
            if (receiver)
                changed();
    }

    // The window as it shows now, when the run asks for screenshots.
    static void shoot(QWidget& window, const QString& name)
    {
        const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        // A banner that has just appeared can leave layout requests in the event queue. Delivering
        // them first puts the new positions in the picture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    // Asks whether the banner would be visible if its window were, so the answer does not depend
    // on the window being on screen.
    static bool onShow(const QWidget& banner) { return banner.isVisibleTo(banner.window()); }

    bool signInAgainDue = false;
    bool reconnectingDue = false;
    int retries = 0;
    // The guarded pointer turns null once its receiver is destroyed, which lets announce skip
    // callbacks that belong to a closed window.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> watchers;
};

TEST_F(AccountBannersTest, FollowTheAccountAndTheSectionUnderTheErrorBanner)
{
    WorkspaceWindow& window = openWindow(Section::dictation);
    AccountBannerGroup& banners = window.accountBanners();
    EXPECT_TRUE(banners.isHidden());
    announce(false, true);
    EXPECT_EQ(banners.shown(), Shown::reconnecting);
    EXPECT_TRUE(onShow(*banners.findChild<ReconnectingBanner*>()));
    EXPECT_FALSE(onShow(*banners.findChild<SignInAgainBanner*>()));
    EXPECT_EQ(banners.findChild<ReconnectingBanner*>()->findChild<QLabel*>(QStringLiteral("banner-text"))->text(),
        ReconnectingBanner::sentence);
    shoot(window, QStringLiteral("banner-reconnecting-dictation"));
    announce(true, true);
    EXPECT_EQ(banners.shown(), Shown::signInAgain);
    shoot(window, QStringLiteral("banner-sign-in-again-dictation"));
    // Nothing is announced here. Both flags are still true, so the section change alone has to
    // make the group choose again.
    window.setSection(Section::account);
    EXPECT_EQ(banners.shown(), Shown::reconnecting) << "no sign-in-again banner on the Account page";
    announce(false, false);
    EXPECT_TRUE(banners.isHidden());
}

TEST_F(AccountBannersTest, TryNowRetriesOnceAndSignInAgainOpensTheAccountPage)
{
    WorkspaceWindow& window = openWindow(Section::dictation);
    announce(false, true);
    window.accountBanners().findChild<QAbstractButton*>(QStringLiteral("account.reconnect.try"))->click();
    EXPECT_EQ(retries, 1);
    announce(true, false);
    window.accountBanners().findChild<QAbstractButton*>(QStringLiteral("account.signInAgain.open"))->click();
    EXPECT_EQ(window.state().section, Section::account);
    EXPECT_TRUE(window.accountBanners().isHidden());
    // Still one, from the first button: opening the account page did not also retry.
    EXPECT_EQ(retries, 1);
}

} // namespace
