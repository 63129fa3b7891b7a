/*
 * Checks which text fields may be read for corrections and what one read gives back. The first
 * half feeds hand-built field descriptions to correctionFieldAllowed through a table of rows. The
 * second half runs readSnapshot against ScriptedBox, whose access() hands out callbacks that
 * answer from the box's members. A test changes those members, reads once, then looks at the
 * snapshot or at the logged calls. The callbacks point back into the box, so it has to outlive the
 * access object made from it.
 */
#include "personalize/CorrectionBoxAccess.h"
#include "personalize/CorrectionWindow.h"

#include <gtest/gtest.h>

#include <map>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

// The name becomes the end of the GoogleTest test name, so it must be unique within the table and
// hold only letters, digits or underscores.
struct FieldCase {
    const char* name;
    CorrectionField field;
    bool allowed;
};

// Starting point for the rows: a text area with a bundle ID and no other label set. A refusal
// therefore comes from the bundle ID or from what the row changes.
CorrectionField area(const QString& bundleID)
{
    CorrectionField field;
    field.bundleID = bundleID;
    field.role = u"AXTextArea"_s;
    return field;
}

// Takes the field by value and the label as a pointer to member, so calls can be nested to set
// several labels, as the outlookTo row does with domIdentifier and title.
CorrectionField with(CorrectionField field, std::optional<QString> CorrectionField::*label, const QString& value)
{
    field.*label = value;
    return field;
}

CorrectionField without(CorrectionField field, std::optional<QString> CorrectionField::*label)
{
    field.*label = std::nullopt;
    return field;
}

// Sets both composer classes. With them a description of "Search" is let through, while
// t3OtherField, with the same application and description but no classes, is refused. The title
// still counts: "secret" refuses even the composer.
CorrectionField t3Composer(std::optional<QString> CorrectionField::*label, const QString& value)
{
    CorrectionField field = with(area(u"com.t3tools.t3code"_s), label, value);
    field.domClassList = { u"ProseMirror"_s, u"composer-tiptap"_s };
    return field;
}

const QString kOutlook = u"com.microsoft.Outlook"_s;
// The DOM identifier that lets an Outlook text area through. The outlookBody row writes it with
// capitals and outer spaces, so the comparison has to ignore both.
const QString kEditor = u"ms-outlook-mac-text-editor"_s;

class FieldRulesTest : public ::testing::TestWithParam<FieldCase> { };

TEST_P(FieldRulesTest, OnlyPlainMultiLineFieldsOfOrdinaryApplications)
{
    EXPECT_EQ(correctionFieldAllowed(GetParam().field), GetParam().allowed);
}

// Words such as "token" refuse a field in any case and inside a longer label, as "api-TOKEN"
// shows. Outlook's address labels are compared whole after trimming: " To\n" refuses, but "today"
// passes although it begins with "to". The terminal and password manager rows are plain text
// areas, so their bundle ID alone has to refuse them.
INSTANTIATE_TEST_SUITE_P(Cases, FieldRulesTest,
    ::testing::Values(FieldCase { "textArea", area(u"org.gnome.TextEditor"_s), true },
        FieldCase { "textField", with(area(u"org.gnome.TextEditor"_s), &CorrectionField::role, u"AXTextField"_s),
            false },
        FieldCase { "noRole", without(area(u"x"_s), &CorrectionField::role), false },
        FieldCase { "noApplication", without(area(u"x"_s), &CorrectionField::bundleID), false },
        FieldCase { "titleSearch", with(area(u"x"_s), &CorrectionField::title, u"Search Mail"_s), false },
        FieldCase { "identifierToken", with(area(u"x"_s), &CorrectionField::identifier, u"api-TOKEN"_s), false },
        FieldCase { "descriptionAddress",
            with(area(u"x"_s), &CorrectionField::description, u"Your Email Address"_s), false },
        FieldCase { "descriptionRecipient", with(area(u"x"_s), &CorrectionField::description, u"recipients"_s),
            false },
        FieldCase { "t3ComposerIgnoresDescription", t3Composer(&CorrectionField::description, u"Search"_s), true },
        FieldCase { "t3ComposerTitle", t3Composer(&CorrectionField::title, u"secret"_s), false },
        FieldCase { "t3OtherField", with(area(u"com.t3tools.t3code"_s), &CorrectionField::description, u"Search"_s),
            false },
        FieldCase { "terminalOfTheTable", area(u"com.apple.Terminal"_s), false },
        FieldCase { "kitty", area(u"net.kovidgoyal.kitty"_s), false },
        FieldCase { "ghostty", area(u"com.mitchellh.ghostty"_s), false },
        FieldCase { "wezterm", area(u"com.github.wez.wezterm"_s), false },
        FieldCase { "alacritty", area(u"io.alacritty"_s), false },
        FieldCase { "alacrittyDesktopName", area(u"org.alacritty.Alacritty"_s), false },
        FieldCase { "warp", area(u"dev.warp.Warp-Stable"_s), false },
        FieldCase { "bitwarden", area(u"com.bitwarden.desktop"_s), false },
        FieldCase { "keepassxc", area(u"org.keepassxc.KeePassXC"_s), false },
        FieldCase { "seahorse", area(u"org.gnome.seahorse.Application"_s), false },
        FieldCase { "kwallet", area(u"org.kde.kwalletmanager5"_s), false },
        FieldCase { "outlookBody", with(area(kOutlook), &CorrectionField::domIdentifier, u" MS-Outlook-Mac-Text-Editor "_s),
            true },
        FieldCase { "outlookOtherField", area(kOutlook), false },
        FieldCase { "outlookTo",
            with(with(area(kOutlook), &CorrectionField::domIdentifier, kEditor), &CorrectionField::title, u" To\n"_s),
            false },
        FieldCase { "outlookCc",
            with(with(area(kOutlook), &CorrectionField::domIdentifier, kEditor), &CorrectionField::identifier, u"cc"_s),
            false },
        FieldCase { "outlookToday",
            with(with(area(kOutlook), &CorrectionField::domIdentifier, kEditor), &CorrectionField::title, u"today"_s),
            true }),
    [](const auto& info) { return std::string(info.param.name); });

// A field read through scripted operations; every call is counted by name.
class ScriptedBox {
public:
    // These defaults make a read succeed. The caret at 15 is the end of "see there house", which
    // has 15 characters. An attribute that is not in the map, such as the title, reads as
    // unsupported.
    std::map<AccessibilityAttribute, AccessibilityRead> attributes {
        { AccessibilityAttribute::role, AccessibilityRead::of(u"AXTextArea"_s) },
        { AccessibilityAttribute::subrole, AccessibilityRead::failed(AccessibilityError::noValue) },
        { AccessibilityAttribute::value, AccessibilityRead::of(u"see there house"_s) },
        { AccessibilityAttribute::selectedTextRange, AccessibilityRead::of(AccessibilityRange { 15, 0 }) },
    };
    // The checks pass by default, so a test switches off just the one it is about.
    bool notSecure = true;
    bool trusted = true;
    bool frontmost = true;
    bool focused = true;
    // After this many focus checks the field loses the focus.
    int focusChecksLeft = 100;
    // Names in call order, failed checks included. The bundleID and stringForRange callbacks leave
    // no entry, and attribute reads are logged without saying which attribute was asked for.
    std::vector<QString> calls;

    CorrectionBoxAccess access()
    {
        CorrectionBoxAccess a;
        a.notSecure = [this] { return note(u"notSecure"_s, notSecure); };
        a.trusted = [this] { return note(u"trusted"_s, trusted); };
        a.frontmost = [this] { return note(u"frontmost"_s, frontmost); };
        // The counter goes down only while focused is true, because && stops early. With
        // focusChecksLeft at 1 the first check answers true and the second false.
        a.focusedIsBox = [this] { return note(u"focusedIsBox"_s, focused && focusChecksLeft-- > 0); };
        a.bundleID = [] { return std::optional(u"org.gnome.TextEditor"_s); };
        a.attribute = [this](AccessibilityAttribute attribute) {
            calls.push_back(u"attribute"_s);
            const auto found = attributes.find(attribute);
            return found == attributes.end() ? AccessibilityRead::failed(AccessibilityError::attributeUnsupported)
                                             : found->second;
        };
        // Reading by range fails here, so the text in a snapshot has to come from the value
        // attribute.
        a.stringForRange = [](AccessibilityRange) { return AccessibilityRead::failed(AccessibilityError::failure); };
        return a;
    }

private:
    bool note(const QString& name, bool answer)
    {
        calls.push_back(name);
        return answer;
    }
};

TEST(CorrectionBoxAccessTest, ReadsTheTextAndTheCaret)
{
    ScriptedBox box;
    const auto snapshot = box.access().readSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(*snapshot, (CorrectionSnapshot { u"see there house"_s, { 15, 0 } }));
}

TEST(CorrectionBoxAccessTest, StopsAtTheFirstFailedCheck)
{
    ScriptedBox box;
    box.frontmost = false;
    EXPECT_FALSE(box.access().readSnapshot());
    // Comparing the whole log pins the order of the checks and also shows that neither the focus
    // nor an attribute was asked for after the failure.
    EXPECT_EQ(box.calls, (std::vector { u"notSecure"_s, u"trusted"_s, u"frontmost"_s }));
}

TEST(CorrectionBoxAccessTest, ARefusedFieldIsNeverRead)
{
    ScriptedBox box;
    box.attributes[AccessibilityAttribute::title] = AccessibilityRead::of(u"Password"_s);
    EXPECT_FALSE(box.access().readSnapshot());
    // Five is the number of attribute reads made before the field is refused. If the field check
    // starts to read another attribute, this number and the one in the lost-focus test have to
    // change with it.
    EXPECT_EQ(std::count(box.calls.begin(), box.calls.end(), u"attribute"_s), 5);
}

struct SubroleCase {
    const char* name;
    AccessibilityRead subrole;
    bool read;
};

class SubroleTest : public ::testing::TestWithParam<SubroleCase> { };

TEST_P(SubroleTest, SecureFieldsAndTerminalsGiveNothing)
{
    ScriptedBox box;
    box.attributes[AccessibilityAttribute::subrole] = GetParam().subrole;
    EXPECT_EQ(box.access().readSnapshot().has_value(), GetParam().read);
}

// A missing or unsupported subrole is normal and lets the read go on. With cannotComplete the
// subrole stays unknown, and the field might be a secure one, so nothing is read.
INSTANTIATE_TEST_SUITE_P(Cases, SubroleTest,
    ::testing::Values(SubroleCase { "none", AccessibilityRead::failed(AccessibilityError::noValue), true },
        SubroleCase { "unsupported", AccessibilityRead::failed(AccessibilityError::attributeUnsupported), true },
        SubroleCase { "failed", AccessibilityRead::failed(AccessibilityError::cannotComplete), false },
        SubroleCase { "secure", AccessibilityRead::of(u"AXSecureTextField"_s), false },
        SubroleCase { "terminal", AccessibilityRead::of(u"AXTerminal"_s), false },
        SubroleCase { "other", AccessibilityRead::of(u"AXContentList"_s), true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CorrectionBoxAccessTest, LongTextsAndMissingCaretsGiveNothing)
{
    ScriptedBox longText;
    // One character over the limit; the rest of the box keeps its passing defaults, so the length
    // alone causes the refusal.
    longText.attributes[AccessibilityAttribute::value] = AccessibilityRead::of(QString(kCorrectionFieldLimit + 1, u'a'));
    EXPECT_FALSE(longText.access().readSnapshot());

    ScriptedBox noCaret;
    // A plain number where a range is expected: the attribute read succeeds but holds the wrong
    // type, which has to count as no caret.
    noCaret.attributes[AccessibilityAttribute::selectedTextRange] = AccessibilityRead::of(qint64(3));
    EXPECT_FALSE(noCaret.access().readSnapshot());
}

TEST(CorrectionBoxAccessTest, AFieldThatLostTheFocusDuringTheReadGivesNothing)
{
    ScriptedBox box;
    // The first focus check passes and the next one fails, so the focus has to be checked again
    // after reading has begun.
    box.focusChecksLeft = 1;
    EXPECT_FALSE(box.access().readSnapshot());
    // More than five reads means that the field had passed its check and reading had gone further,
    // so the snapshot was dropped late and not refused at the start.
    EXPECT_GT(std::count(box.calls.begin(), box.calls.end(), u"attribute"_s), 5);
}

} // namespace
