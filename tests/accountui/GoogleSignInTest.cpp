/*
 * Tests the Google sign-in button by rendering it to an image, and the sign-in flow by running it
 * against a real browser sign-in whose opener records addresses. The flow tests share one pattern:
 * start() raises the flag, the loop runs until an address was opened, and then a callback, a
 * cancel, the clock or a newer flow ends the wait. The model's state and the flag are read after
 * the loop has run again. Callbacks are handed to the browser object directly.
 */
#include "account/ModelFixture.h"

#include "accountui/GoogleSignInButton.h"
#include "accountui/GoogleSignInFlow.h"
#include "platform/linux/BrowserWebSignIn.h"
#include "ui/StudioColors.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// The button chooses its look from its palette, so the light case sets its own colours and does
// not depend on the desktop's theme.
QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

// The image starts transparent and the render flags leave out the window background. The alpha of
// a pixel is then the button's own, which the disabled check relies on.
QImage rendered(GoogleSignInButton& button)
{
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Wants one fully opaque pixel of exactly this colour, because the smoothed edges of letters are
// mixtures. QRect's bottom() and right() lie inside the area, hence the <=: a width of 200 from
// 140 covers x 140 to 339.
bool holdsColour(const QImage& image, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) && qAlpha(image.pixel(x, y)) == 255)
                return true;
    return false;
}

QRgb blended(quint32 under, quint32 over, double share)
{
    const QColor a = GoogleButtonTheme::color(under);
    const QColor b = GoogleButtonTheme::color(over);
    return qRgb(qRound(a.red() * (1 - share) + b.red() * share), qRound(a.green() * (1 - share) + b.green() * share),
        qRound(a.blue() * (1 - share) + b.blue() * share));
}

// Allows two steps per channel for rounding in the painter. Alpha is not compared here.
void expectNear(QRgb actual, QRgb expected, const char* what)
{
    EXPECT_LE(std::abs(qRed(actual) - qRed(expected)), 2) << what;
    EXPECT_LE(std::abs(qGreen(actual) - qGreen(expected)), 2) << what;
    EXPECT_LE(std::abs(qBlue(actual) - qBlue(expected)), 2) << what;
}

struct LookRow {
    bool dark;
    GoogleButtonTheme::Look look;
};

class GoogleButtonLook : public ::testing::TestWithParam<LookRow> { };

TEST_P(GoogleButtonLook, PaintsFillBorderAndTextOfItsAppearancePressedAndDisabled)
{
    const LookRow row = GetParam();
    GoogleSignInButton button;
    button.setPalette(row.dark ? studioDarkPalette() : lightPalette());
    button.resize(360, GoogleSignInButton::height);
    // An ASSERT, since the pixel checks below make no sense if the palette led to the other look.
    ASSERT_EQ(button.look(), row.look);
    EXPECT_EQ(GoogleButtonTheme::look(row.dark), row.look);

    const QImage plain = rendered(button);
    // Eight pixels in is past the border, which is sampled at x 0, and well left of the strip from
    // x 140 that is searched for the text.
    const QPoint fill(8, GoogleSignInButton::height / 2);
    expectNear(plain.pixel(fill), GoogleButtonTheme::color(row.look.fill).rgb(), "fill");
    expectNear(plain.pixel(0, GoogleSignInButton::height / 2), GoogleButtonTheme::color(row.look.border).rgb(), "border");
    EXPECT_TRUE(holdsColour(plain, QRect(140, 10, 200, 28), GoogleButtonTheme::color(row.look.text).rgb())) << "text";
    EXPECT_DOUBLE_EQ(button.labelSize(), GoogleSignInButton::fontSize);

    button.setDown(true);
    expectNear(rendered(button).pixel(fill), blended(row.look.fill, row.look.text, 0.12), "pressed tint");
    // The press is undone first, so that the opacity is measured on a disabled button without the
    // pressed tint. 0.38 of 255 is 96.9, so an alpha from 95 to 98 passes.
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_NEAR(qAlpha(rendered(button).pixel(fill)), 0.38 * 255, 2) << "disabled opacity";
}

INSTANTIATE_TEST_SUITE_P(Appearances, GoogleButtonLook,
    ::testing::Values(LookRow { true, { 0x131314, 0x8E918F, 0xE3E3E3 } }, LookRow { false, { 0xFFFFFF, 0x747775, 0x1F1F1F } }));

// Three widths: at its size hint the label has its full size, at three quarters of that width it
// is smaller, and at 80 pixels it stops at 0.7 of the full size, the floor below which it no
// longer shrinks.
TEST(GoogleButtonLabel, ShrinksToSeventyPerCentBeforeItIsCut)
{
    GoogleSignInButton button;
    button.resize(button.sizeHint());
    EXPECT_DOUBLE_EQ(button.labelSize(), GoogleSignInButton::fontSize);
    button.resize(button.sizeHint().width() * 3 / 4, GoogleSignInButton::height);
    EXPECT_LT(button.labelSize(), GoogleSignInButton::fontSize);
    button.resize(80, GoogleSignInButton::height);
    EXPECT_DOUBLE_EQ(button.labelSize(), GoogleSignInButton::fontSize * 0.7);
    EXPECT_EQ(button.objectName(), QStringLiteral("account.signInWithGoogle"));
}

// The flow over the model with the scripted adapter and the real browser sign-in, whose
// browser only records what it was asked to open.
class GoogleFlowTest : public ModelFixture {
protected:
    // Lets the model finish its restore first, so that each test starts from a settled, signed-out
    // state.
    void SetUp() override
    {
        ModelFixture::SetUp();
        test::waitFor(model->restoreSession());
    }

    // The flow refers to the model and the browser, so it goes first. The loop then lets its ended
    // wait finish before the base fixture removes the model.
    void TearDown() override
    {
        flow.reset();
        runUntilIdle();
        ModelFixture::TearDown();
    }

    // Switches to a model with a Google client identifier, which is what selects the native road.
    // A flow is bound to the model it was made with, so a new model needs a new flow.
    void useClient()
    {
        SignInOptions options;
        options.google = true;
        options.googleClient = GoogleClient::make(
            QStringLiteral("123456789-abc123def.apps.googleusercontent.com"), GoogleEndpoints::standard().clientDomain);
        model = std::make_unique<AccountModel>(AccountModel::Parts {
            std::make_shared<AccountSession>(auth, editor, services(*defaults)), options,
            DictionaryChoiceMemory::overDefaults(*defaults) });
        test::waitFor(model->restoreSession());
        flow = makeFlow();
    }

    std::unique_ptr<GoogleSignInFlow> makeFlow()
    {
        return std::make_unique<GoogleSignInFlow>(*model, &browser, [](HttpRequest) -> QCoro::Task<HttpReply> {
            throw AccountError(AccountError::Kind::unavailable);
        });
    }

    QList<QUrl> opened;
    bool opens = true;
    BrowserWebSignIn browser { [this](const QUrl& url) {
        opened.append(url);
        return opens;
    } };
    // Declared after the browser because makeFlow() takes its address; the flow is also destroyed
    // before it for the same reason.
    std::unique_ptr<GoogleSignInFlow> flow = makeFlow();
};

TEST_F(GoogleFlowTest, TheHostedRoadOpensTheBackendsPageAndTakesTheCantomelleCallback)
{
    flow->start();
    EXPECT_TRUE(flow->sheetOpen());
    runUntilIdle();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().path(), QStringLiteral("/auth/v1/authorize"));
    EXPECT_FALSE(browser.offer(QUrl(QStringLiteral("https://example.test/auth/callback?code=abc"))));
    // Set before the callback is offered, since the model asks the scripted adapter for the
    // session as soon as the code arrives. The foreign address refused above must leave the wait
    // in place for this one.
    auth->session = verified();
    EXPECT_TRUE(browser.offer(QUrl(QStringLiteral("cantomelle://auth/callback?code=abc"))));
    runUntilIdle();
    EXPECT_FALSE(flow->sheetOpen());
    EXPECT_EQ(model->state().kind(), AccountState::Kind::signedIn);
    EXPECT_FALSE(browser.offer(QUrl(QStringLiteral("cantomelle://auth/callback?code=abc")))) << "taken once";
}

TEST_F(GoogleFlowTest, TheNativeRoadWaitsForTheReversedClientIdentifier)
{
    useClient();
    flow->start();
    runUntilIdle();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().host(), QStringLiteral("accounts.google.com"));
    EXPECT_FALSE(browser.offer(QUrl(QStringLiteral("cantomelle://auth/callback?code=abc"))));
    // The client identifier 123456789-abc123def.apps.googleusercontent.com with its dotted parts
    // reversed is the scheme awaited. A true answer means that the wait took the address, not that
    // the sign-in succeeded: the flag falls, yet the model is not signed in.
    EXPECT_TRUE(browser.offer(
        QUrl(QStringLiteral("com.googleusercontent.apps.123456789-abc123def:/oauth2redirect?state=x&code=y"))));
    runUntilIdle();
    EXPECT_FALSE(flow->sheetOpen());
    EXPECT_NE(model->state().kind(), AccountState::Kind::signedIn);
}

TEST_F(GoogleFlowTest, CancelTimeOutAndAFailedOpenEachLowerTheFlag)
{
    // Runs one ending from start to finish. A user's cancel and a timeout must both leave the
    // model plainly signed out, not failed, and the browser free for the next start. An ASSERT in
    // here leaves the lambda, not the test.
    const auto wayOut = [this](const std::function<void()>& end) {
        opened.clear();
        flow->start();
        runUntilIdle();
        ASSERT_TRUE(flow->sheetOpen());
        end();
        runUntilIdle();
        EXPECT_FALSE(flow->sheetOpen());
        EXPECT_FALSE(browser.waiting());
        EXPECT_EQ(model->state(), AccountState::signedOut());
    };
    wayOut([this] { flow->cancel(); });
    wayOut([this] {
        // Stops one second short of the limit and runs the loop, to show that the wait is not cut
        // early; the last second then reaches the limit exactly.
        clock.advance(BrowserWebSignIn::longestWait - Seconds(1));
        runUntilIdle();
        ASSERT_TRUE(flow->sheetOpen()) << "still waiting just before ten minutes";
        clock.advance(Seconds(1));
    });
    opens = false;
    flow->start();
    runUntilIdle();
    EXPECT_FALSE(flow->sheetOpen());
    EXPECT_EQ(model->state().kind(), AccountState::Kind::failed) << "the model tells of the browser that did not open";
}

TEST_F(GoogleFlowTest, TwoTapsStartOneFlowAndANewSignInEndsTheOldWait)
{
    flow->start();
    // The second tap comes before the loop has run, so the flag alone, raised at once by start(),
    // has to stop it. One browser object holds one wait, which is why the other flow's start below
    // ends this one.
    flow->start();
    runUntilIdle();
    EXPECT_EQ(opened.size(), 1);
    const std::unique_ptr<GoogleSignInFlow> other = makeFlow();
    other->start();
    runUntilIdle();
    EXPECT_FALSE(flow->sheetOpen()) << "the newer sign-in took the browser";
    other->cancel();
    runUntilIdle();
    EXPECT_FALSE(other->sheetOpen());
}

TEST_F(GoogleFlowTest, ATapWhileSignedInOpensNothing)
{
    model = makeModel(*defaults);
    signInModel();
    flow = makeFlow();
    flow->start();
    // The flag rises before the model has been asked, so it is true here even though the sign-in
    // is then turned down and no address is opened.
    EXPECT_TRUE(flow->sheetOpen());
    runUntilIdle();
    EXPECT_FALSE(flow->sheetOpen());
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
