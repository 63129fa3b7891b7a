/*
 * Checks how an app's bundle identifier and its focused accessibility element become a cleanup
 * context. The tests build fake elements, set their attributes and parents, and pass them through
 * classify, which adds the rules from the fixture's constructor. The search for an enclosing web
 * page is also called directly, to test where it gives up. The fakes count reads, fail on request
 * and can move the manual clock, so skipped work and time limits can be checked without waiting.
 */
#include "InsertionFixture.h"
#include "input/insertion/DestinationClassifier.h"

namespace cantomelle::test {
namespace {

using A = AccessibilityAttribute;
using Kind = CleanupContext::Kind;

class ClassificationTest : public InsertionFixture {
protected:
    ClassificationTest()
    {
        // Each entry holds a rule, the bundle identifiers it applies to and the web hosts it
        // applies to. The last rule has hosts only, so it can be reached only through a browser
        // page.
        styleRules.entries = {
            {{QStringLiteral("com.microsoft.Outlook"), CleanupStyle::email, std::nullopt, false},
             {QStringLiteral("com.microsoft.Outlook")}, {}},
            {{QStringLiteral("com.t3tools.t3code"), CleanupStyle::message, std::nullopt, false},
             {QStringLiteral("com.t3tools.t3code")}, {}},
            {{QStringLiteral("org.mozilla.Thunderbird"), CleanupStyle::email, CleanupStyle::unchanged, false},
             {QStringLiteral("org.mozilla.Thunderbird")}, {}},
            {{QStringLiteral("org.gnome.Terminal"), CleanupStyle::unchanged, std::nullopt, true},
             {QStringLiteral("org.gnome.Terminal"), QStringLiteral("com.jetbrains.*")}, {}},
            {{QStringLiteral("web:mail.example.com"), CleanupStyle::email, CleanupStyle::unchanged, false},
             {}, {QStringLiteral("mail.example.com")}},
        };
        // Firefox has no rule of its own. Being listed as a browser is what sends its fields to
        // the search by page host.
        styleRules.browsers = {QStringLiteral("org.mozilla.firefox")};
    }

    // Only the bundle identifier, the element and the switch vary between calls; the other details
    // of the running application stay fixed.
    CleanupContext classify(const QString& bundleID, const std::shared_ptr<FakeElement>& element, bool enabled = true)
    {
        return classifyCleanupContext(styleRules, RunningApplication{kEditorPid, bundleID, false, 1.0}, element, enabled);
    }
};

TEST_F(ClassificationTest, OutlookFieldsByTrimmedLowercasedNames)
{
    auto to = FakeElement::make();
    // The stray space and line break must be trimmed and the case ignored before the title is
    // recognised as a header field.
    to->set(A::role, QStringLiteral("AXTextField")).set(A::title, QStringLiteral(" To\n"));
    EXPECT_EQ(classify(QStringLiteral("com.microsoft.Outlook"), to), CleanupContext::of(Kind::outlookField));

    auto body = FakeElement::make();
    // The body is recognised by its DOM identifier; it has no title here.
    body->set(A::role, QStringLiteral("AXTextArea")).set(A::domIdentifier, QStringLiteral("ms-outlook-mac-text-editor"));
    EXPECT_EQ(classify(QStringLiteral("com.microsoft.Outlook"), body), CleanupContext::of(Kind::outlookBody));

    // A text area without a known name is not taken for the body. It stays unknown, which the
    // route table resolves to the light style.
    auto other = FakeElement::make();
    other->set(A::role, QStringLiteral("AXTextArea"));
    EXPECT_EQ(classify(QStringLiteral("com.microsoft.Outlook"), other), CleanupContext::of(Kind::outlookUnknown));
    other->set(A::role, QStringLiteral("AXButton"));
    EXPECT_EQ(classify(QStringLiteral("com.microsoft.Outlook"), other), CleanupContext::of(Kind::outlookUnknown));
}

TEST_F(ClassificationTest, T3ComposerNeedsBothClassesInATextArea)
{
    auto composer = FakeElement::make();
    composer->set(A::role, QStringLiteral("AXTextArea"))
        .set(A::domClassList, QStringList{QStringLiteral("ProseMirror"), QStringLiteral("composer-tiptap")});
    EXPECT_EQ(classify(QStringLiteral("com.t3tools.t3code"), composer), CleanupContext::of(Kind::t3Composer));
    // Setting the list again replaces it, leaving one of the two classes. The result is then
    // otherApp, although the fixture has a rule for this very bundle identifier: that rule is not
    // a fallback for other fields of the app.
    composer->set(A::domClassList, QStringList{QStringLiteral("ProseMirror")});
    EXPECT_EQ(classify(QStringLiteral("com.t3tools.t3code"), composer), CleanupContext::of(Kind::otherApp));
}

TEST_F(ClassificationTest, RulesByBundleIdentifierWithSingleLineFlag)
{
    auto single = FakeElement::textField(QString());
    EXPECT_EQ(classify(QStringLiteral("org.gnome.Terminal"), single),
              CleanupContext::app(QStringLiteral("org.gnome.Terminal"), true));
    auto area = FakeElement::textField(QString(), 0, true);
    // The identifier matches "com.jetbrains.*", and the context carries the identifier of the rule
    // that matched, not that of the app.
    EXPECT_EQ(classify(QStringLiteral("com.jetbrains.pycharm"), area),
              CleanupContext::app(QStringLiteral("org.gnome.Terminal"), false))
        << "a prefix pattern";
    // A combo box counts as a single-line field although its role is not a text field.
    auto combo = FakeElement::make();
    combo->set(A::role, QStringLiteral("AXComboBox"));
    EXPECT_TRUE(classify(QStringLiteral("org.gnome.Terminal"), combo).singleLine);
    EXPECT_EQ(classify(QStringLiteral("org.example.Unknown"), single), CleanupContext::of(Kind::otherApp));
}

TEST_F(ClassificationTest, DisabledReadsNothing)
{
    auto element = FakeElement::textField(QString());
    EXPECT_EQ(classify(QStringLiteral("org.gnome.Terminal"), element, false), CleanupContext::of(Kind::otherApp));
    // With the feature off, no attribute of the element may be read at all, not even its role.
    EXPECT_TRUE(element->readCounts.empty());
}

TEST_F(ClassificationTest, BrowserFieldsUseTheNearestWebAreaWithARuledHost)
{
    auto field = FakeElement::textField(QString());
    auto innerPage = FakeElement::make();
    // The address is a QUrl here and a string on the outer page, so the search meets both forms.
    innerPage->set(A::role, QStringLiteral("AXWebArea")).set(A::url, QUrl(QStringLiteral("https://ads.example.net/frame")));
    auto outerPage = FakeElement::make();
    outerPage->set(A::role, QStringLiteral("AXWebArea")).set(A::url, QStringLiteral("https://mail.example.com/inbox"));
    field->set(A::parent, ElementRef(innerPage));
    innerPage->set(A::parent, ElementRef(outerPage));
    // The inner page is nearer, but its host has no rule, so the search goes on to the outer one.
    // The single-line flag still comes from the field itself.
    EXPECT_EQ(classify(QStringLiteral("org.mozilla.firefox"), field),
              CleanupContext::app(QStringLiteral("web:mail.example.com"), true));
    // The search shortens the messaging timeout of the elements it asks, so that one slow page
    // cannot hold it up for long.
    EXPECT_EQ(outerPage->messagingTimeout, Seconds(0.05));

    // The chain is the same, but now neither host has a rule, and a browser field without one is
    // treated as any other app.
    outerPage->set(A::url, QStringLiteral("https://elsewhere.example.org/"));
    EXPECT_EQ(classify(QStringLiteral("org.mozilla.firefox"), field), CleanupContext::of(Kind::otherApp));
}

TEST_F(ClassificationTest, WebAreaSearchStopsOnAnUnansweringPageAndWithinItsBudgets)
{
    auto field = FakeElement::textField(QString());
    auto hung = FakeElement::make();
    hung->fail(A::role, AccessibilityError::cannotComplete);
    field->set(A::parent, ElementRef(hung));
    EXPECT_EQ(enclosingWebAreaHost(styleRules, field), std::nullopt);

    // A chain of 60 ancestors with the ruled page at the top: the 48-element budget ends first.
    auto top = FakeElement::make();
    top->set(A::role, QStringLiteral("AXWebArea")).set(A::url, QStringLiteral("https://mail.example.com/"));
    std::shared_ptr<FakeElement> child = top;
    // Each pass hangs a new element under the last one, so child ends up with the page 60 parents
    // above it.
    for (int i = 0; i < 60; ++i) {
        auto below = FakeElement::make();
        below->set(A::parent, ElementRef(child));
        child = below;
    }
    EXPECT_EQ(enclosingWebAreaHost(styleRules, child), std::nullopt);

    // The time budget: every role read takes 30 ms.
    auto page = FakeElement::make();
    page->set(A::role, QStringLiteral("AXWebArea")).set(A::url, QStringLiteral("https://mail.example.com/"));
    std::shared_ptr<FakeElement> current = page;
    for (int i = 0; i < 3; ++i) {
        auto below = FakeElement::make();
        below->set(A::parent, ElementRef(current));
        // The page is only three parents up, well inside the element budget, so it is the clock
        // moved by these reads that ends the search.
        below->beforeRead[A::role] = [this] { clock.advance(Seconds(0.03)); };
        current = below;
    }
    EXPECT_EQ(enclosingWebAreaHost(styleRules, current), std::nullopt);
}

} // namespace
} // namespace cantomelle::test
