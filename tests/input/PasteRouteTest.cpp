#include "InsertionFixture.h"

namespace cantomelle::test {
namespace {

using A = AccessibilityAttribute;

struct RouteCase {
    const char* name;
    std::optional<QString> bundleID;
    bool secureInput;
    std::optional<qint64> holder; // pid holding secure input
    std::optional<QString> subrole;
    AccessibilityError subroleError;
    std::optional<QString> role;
    std::optional<QString> identifier;
    std::optional<QString> domIdentifier;
    QStringList classes;
    PasteRoute expected;
};

void PrintTo(const RouteCase& c, std::ostream* os)
{
    *os << c.name;
}


constexpr qint64 kBackgroundHolder = 300;
const AccessibilityError ok = AccessibilityError::success;
const AccessibilityError unsupported = AccessibilityError::attributeUnsupported;
const QString textArea = QStringLiteral("AXTextArea");

class PasteRouteTable : public InsertionFixture, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(PasteRouteTable, DecidesByTheFirstMatchingRow)
{
    const RouteCase c = GetParam();
    bringToFront(InsertionFixture::kEditorPid, c.bundleID);
    RunningApplication holder{kBackgroundHolder, QStringLiteral("org.example.Vault"), false, 700000000.0};
    workspace.running[kBackgroundHolder] = holder;
    secureInput.enabled = c.secureInput;
    secureInput.holder = c.holder;
    auto element = FakeElement::make();
    if (c.subrole)
        element->set(A::subrole, *c.subrole);
    else
        element->fail(A::subrole, c.subroleError);
    if (c.role)
        element->set(A::role, *c.role);
    if (c.identifier)
        element->set(A::identifier, *c.identifier);
    if (c.domIdentifier)
        element->set(A::domIdentifier, *c.domIdentifier);
    element->set(A::domClassList, c.classes);
    EXPECT_EQ(pasteRouteForField(secureInputState(platform, kEditorPid), *workspace.frontmost, *element), c.expected) << c.name;
}

const std::optional<QString> none;

INSTANTIATE_TEST_SUITE_P(
    Rows, PasteRouteTable,
    ::testing::Values(
        RouteCase{"password field", QStringLiteral("org.example.Editor"), false, std::optional<qint64>(),
                  QStringLiteral("AXSecureTextField"), ok, textArea, none, none, {}, PasteRoute::blocked},
        RouteCase{"secure input off", QStringLiteral("org.example.Editor"), false, {}, none, unsupported,
                  QStringLiteral("AXTextField"), none, none, {}, PasteRoute::keyboard},
        RouteCase{"terminal", QStringLiteral("org.example.Terminal"), false, {}, QStringLiteral("AXTerminal"), ok,
                  textArea, none, none, {}, PasteRoute::terminal},
        RouteCase{"held by the destination itself", QStringLiteral("com.apple.Terminal"), true, InsertionFixture::kEditorPid, none,
                  unsupported, textArea, none, none, {}, PasteRoute::blocked},
        RouteCase{"holder unknown", QStringLiteral("com.apple.TextEdit"), true, {}, none, unsupported, textArea,
                  QStringLiteral("First Text View"), none, {}, PasteRoute::blocked},
        RouteCase{"holder has quit", QStringLiteral("com.apple.TextEdit"), true, 999, none, unsupported, textArea,
                  QStringLiteral("First Text View"), none, {}, PasteRoute::blocked},
        RouteCase{"TextEdit document", QStringLiteral("com.apple.TextEdit"), true, kBackgroundHolder, none,
                  unsupported, textArea, QStringLiteral("First Text View"), none, {}, PasteRoute::menu},
        RouteCase{"TextEdit find field", QStringLiteral("com.apple.TextEdit"), true, kBackgroundHolder, none,
                  unsupported, QStringLiteral("AXTextField"), QStringLiteral("First Text View"), none, {},
                  PasteRoute::blocked},
        RouteCase{"another application", QStringLiteral("org.example.Editor"), true, kBackgroundHolder, none,
                  unsupported, textArea, none, none, {}, PasteRoute::blocked},
        RouteCase{"Outlook body", QStringLiteral("com.microsoft.Outlook"), true, kBackgroundHolder, none, ok,
                  textArea, none, QStringLiteral("ms-outlook-mac-text-editor"), {}, PasteRoute::menu},
        RouteCase{"Codex composer, subrole has no value", QStringLiteral("com.openai.codex"), true,
                  kBackgroundHolder, none, AccessibilityError::noValue, textArea, none, none,
                  {QStringLiteral("ProseMirror")}, PasteRoute::menu},
        RouteCase{"Codex without ProseMirror, no value", QStringLiteral("com.openai.codex"), true,
                  kBackgroundHolder, none, AccessibilityError::noValue, textArea, none, none, {}, PasteRoute::blocked},
        RouteCase{"no value elsewhere", QStringLiteral("com.apple.TextEdit"), true, kBackgroundHolder, none,
                  AccessibilityError::noValue, textArea, QStringLiteral("First Text View"), none,
                  {QStringLiteral("ProseMirror")}, PasteRoute::blocked},
        RouteCase{"no bundle identifier", none, true, kBackgroundHolder, none, unsupported, textArea,
                  QStringLiteral("First Text View"), none, {}, PasteRoute::blocked},
        RouteCase{"no role", QStringLiteral("com.apple.TextEdit"), true, kBackgroundHolder, none, unsupported, none,
                  QStringLiteral("First Text View"), none, {}, PasteRoute::blocked}));

TEST_F(InsertionFixture, SecureInputHolderMustBeALiveApplicationWithAnIdentifier)
{
    secureInput.enabled = true;
    for (qint64 pid : {qint64(0), qint64(-4), qint64(1) << 31, InsertionFixture::kEditorPid}) {
        secureInput.holder = pid;
        EXPECT_FALSE(secureInputHeldByOtherApp(platform, InsertionFixture::kEditorPid)) << pid;
    }
    secureInput.holder = 301;
    workspace.running[301] = RunningApplication{301, std::nullopt, false, 1.0};
    EXPECT_FALSE(secureInputHeldByOtherApp(platform, InsertionFixture::kEditorPid)) << "no identifier";
    workspace.running[301] = RunningApplication{301, QStringLiteral("a.b"), true, 1.0};
    EXPECT_FALSE(secureInputHeldByOtherApp(platform, InsertionFixture::kEditorPid)) << "terminated";
    workspace.running[301] = RunningApplication{301, QStringLiteral("a.b"), false, std::nullopt};
    EXPECT_FALSE(secureInputHeldByOtherApp(platform, InsertionFixture::kEditorPid)) << "no launch date";
    workspace.running[301] = RunningApplication{301, QStringLiteral("a.b"), false, 1.0};
    EXPECT_TRUE(secureInputHeldByOtherApp(platform, InsertionFixture::kEditorPid));
}

} // namespace
} // namespace cantomelle::test
