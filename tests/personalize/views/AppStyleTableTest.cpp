/*
 * Drives the table of per-rule style pickers on temporary defaults and checks its groups, labels,
 * stored picks, reset and notes. The fixture builds one table on first use, so a test can seed the
 * defaults before it calls table(), row() or pick(). pick() acts on a row's combo box, the table
 * saves under `key`, and stored() reads the result back from the same defaults. The closing test
 * needs no fixture: it checks the colours and widths that StyleChoiceButtonStyle computes.
 */
#include "personalize/views/AppStyleTable.h"
#include "personalize/AppStyleRule.h"
#include "personalize/views/AppStyleRow.h"
#include "personalize/views/StyleChoiceButtonStyle.h"
#include "runtime/UserDefaults.h"
#include "support/Fixtures.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace cantomelle::test {

namespace {

// The defaults entry under test: a dictionary from rule id to style name, such as "com.apple.mail"
// to "notes".
const QString key = QStringLiteral("automaticAppStyles");

class AppStyleTableTest : public ::testing::Test {
protected:
    AppStyleTable& table()
    {
        // Later calls return this same table, so a test sees the state its earlier picks left
        // behind.
        if (!m_table)
            m_table = std::make_unique<AppStyleTable>(
                *defaults, AppStyleTable::Colors { QColor(120, 186, 242), QColor(41, 41, 46), QColor(163, 171, 181) });
        return *m_table;
    }

    AppStyleRow& row(const QString& id)
    {
        for (AppStyleRow* row : table().rows()) {
            if (row->rule().id == id)
                return *row;
        }
        // GoogleTest turns the exception into a failure of the test, so a mistyped id does not end
        // in a dangling reference.
        throw std::runtime_error("no such row");
    }

    // What a person does with the row's picker: pick the option at `index`.
    void pick(const QString& id, int index)
    {
        QComboBox& picker = row(id).picker();
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by a user,
        // so the next line emits it by hand. The index is set first so that a slot reading the
        // picker already finds the new option.
        picker.setCurrentIndex(index);
        Q_EMIT picker.activated(index);
    }

    // An absent dictionary gives a default Json, so tests that expect no entry ask
    // defaults->contains() instead.
    Json stored() { return defaults->dictionary(key).value.value_or(Json()); }

    // Declared before m_table, so the table is destroyed first, while the defaults it was built on
    // still exist.
    TemporaryUserDefaults defaults;

private:
    std::unique_ptr<AppStyleTable> m_table;
};

int optionIndex(QComboBox& picker, const QString& text)
{
    // Matches the whole text and gives -1 for none: "Email" would not find "Email (Automatic)".
    return picker.findText(text);
}

} // namespace

TEST_F(AppStyleTableTest, GroupsHoldEveryRuleOnce)
{
    std::map<QString, int> counts;
    for (const QObject* group : table().findChildren<QWidget*>(QStringLiteral("cleanup.appStyles.group")))
        counts[static_cast<const QWidget*>(group)->accessibleName()] = int(group->findChildren<AppStyleRow*>().size());
    // The groups add up to 4 + 14 + 5 + 9 + 14 = 46 rows; the comparison with builtInRules() below
    // shows when the table's total drifts from the rules.
    EXPECT_EQ(counts,
        (std::map<QString, int> { { QStringLiteral("Email"), 4 }, { QStringLiteral("Messages and chat"), 14 },
            { QStringLiteral("Notes"), 5 }, { QStringLiteral("Social posts"), 9 },
            { QStringLiteral("Code editors and terminals"), 14 } }));
    EXPECT_EQ(table().rows().size(), AppStyleRule::builtInRules().size());
    EXPECT_EQ(table().objectName(), QStringLiteral("cleanup.appStyles"));
}

TEST_F(AppStyleTableTest, WithThisDesktopsApplicationsRowsNameThemAndLeaveTheOthersOut)
{
    // Answers for a desktop on which only the mail rule has applications. The empty list for other
    // ids is what makes their rows disappear.
    const auto names = [](const QStringList& bundleIDs) {
        if (bundleIDs.contains(QStringLiteral("com.apple.mail")))
            return QStringList { QStringLiteral("Thunderbird"), QStringLiteral("Evolution") };
        return QStringList();
    };
    AppStyleTable desktop(*defaults, {}, names);
    std::vector<std::pair<QString, QString>> rows;
    for (AppStyleRow* row : desktop.rows())
        rows.emplace_back(row->rule().id, row->findChild<QLabel*>()->text());
    EXPECT_EQ(rows.front(), std::make_pair(QStringLiteral("com.apple.mail"), QStringLiteral("Thunderbird, Evolution")));
    EXPECT_EQ(desktop.rows().front()->picker().accessibleName(), QStringLiteral("Thunderbird, Evolution style"));
    for (AppStyleRow* row : desktop.rows()) {
        EXPECT_TRUE(row->rule().kind == AppStyleRule::Kind::website || row->rule().id == QStringLiteral("com.apple.mail"))
            << row->rule().id.toStdString();
    }
    // Website rules need no installed application, so they all stay; the mail row is the one added
    // to their count.
    const auto websites = std::count_if(AppStyleRule::builtInRules().begin(), AppStyleRule::builtInRules().end(),
        [](const AppStyleRule& rule) { return rule.kind == AppStyleRule::Kind::website; });
    EXPECT_EQ(desktop.rows().size(), std::size_t(websites) + 1);
}

TEST_F(AppStyleTableTest, OptionsMarkTheAutomaticBehaviour)
{
    QComboBox& mail = row(QStringLiteral("com.apple.mail")).picker();
    EXPECT_EQ(mail.count(), 6);
    // The automatic choice is no separate entry: the option it stands for carries the mark in
    // place, here at index 2.
    EXPECT_EQ(mail.itemText(2), QStringLiteral("Email (Automatic)"));
    EXPECT_EQ(mail.currentText(), QStringLiteral("Email (Automatic)"));
    EXPECT_EQ(mail.accessibleName(), QStringLiteral("Mail style"));
    EXPECT_EQ(mail.accessibleDescription(), QStringLiteral("Email"));

    // For a literal rule the automatic behaviour is the extra option at index 0, which makes
    // seven. Light cleanup, the style of its group, stays a choice of its own without the mark.
    const AppStyleRule* literal = AppStyleRule::rulesInGroup(CleanupStyle::light, true).front();
    QComboBox& code = row(literal->id).picker();
    EXPECT_EQ(code.count(), 7);
    EXPECT_EQ(code.itemText(0), QStringLiteral("Literal, no AI edits (Automatic)"));
    EXPECT_EQ(code.itemText(2), QStringLiteral("Light cleanup"));
    EXPECT_EQ(code.accessibleDescription(), QStringLiteral("Literal, no AI edits"));
}

TEST_F(AppStyleTableTest, ChoosingStoresOnlyWhatDiffersFromAutomatic)
{
    pick(QStringLiteral("com.apple.mail"),
        optionIndex(row(QStringLiteral("com.apple.mail")).picker(), QStringLiteral("Notes")));
    EXPECT_EQ(stored(), Json({ { "com.apple.mail", "notes" } }));
    EXPECT_TRUE(row(QStringLiteral("com.apple.mail")).badgeShown());
    // isHidden() tells the button's own state; isVisible() would be false throughout, as the table
    // itself is not shown.
    EXPECT_FALSE(table().resetButton().isHidden());

    // Index 2 is "Email (Automatic)". Going back to it removes the entry, and with the last entry
    // the whole key, rather than storing "email" or an empty dictionary.
    pick(QStringLiteral("com.apple.mail"), 2);
    EXPECT_FALSE(defaults->contains(key));
    EXPECT_FALSE(row(QStringLiteral("com.apple.mail")).badgeShown());
    EXPECT_TRUE(table().resetButton().isHidden());
}

TEST_F(AppStyleTableTest, ALiteralRuleStoresItsDefaultStyleToo)
{
    const QString id = AppStyleRule::rulesInGroup(CleanupStyle::light, true).front()->id;
    // Index 2 is plain light cleanup. It must be stored although it is the group's style, because
    // without an entry this rule means literal.
    pick(id, 2);
    EXPECT_EQ(stored(), Json({ { id.toStdString(), "light" } }));
    EXPECT_EQ(row(id).picker().accessibleDescription(), QStringLiteral("Light cleanup"));
    pick(id, 0);
    EXPECT_FALSE(defaults->contains(key));
}

TEST_F(AppStyleTableTest, EntriesItCannotUseAreIgnoredAndSurviveAReset)
{
    // Only the last entry counts as a pick. "Notes" is not the stored spelling "notes", and
    // "automatic" is not a style that can be stored.
    defaults->setDictionary(key,
        Json({ { "com.microsoft.teams", "notes" }, { "com.apple.mail", "Notes" },
            { "com.tinyspeck.slackmacgap", "automatic" }, { "web:mail.google.com", "social" } }));
    table();
    EXPECT_EQ(table().picks().size(), 1u);
    EXPECT_TRUE(row(QStringLiteral("web:mail.google.com")).badgeShown());
    EXPECT_EQ(row(QStringLiteral("web:mail.google.com")).picker().objectName(),
        QStringLiteral("cleanup.appStyle.web:mail.google.com"));
    EXPECT_FALSE(row(QStringLiteral("com.apple.mail")).badgeShown());

    table().resetButton().click();
    EXPECT_TRUE(table().picks().empty());
    EXPECT_TRUE(table().resetButton().isHidden());
    // Reset removes the entries the table took as picks and leaves the other three as they were,
    // so data it does not understand is not lost.
    EXPECT_EQ(stored(),
        Json({ { "com.microsoft.teams", "notes" }, { "com.apple.mail", "Notes" },
            { "com.tinyspeck.slackmacgap", "automatic" } }));
}

TEST_F(AppStyleTableTest, APickerSavesOncePerChange)
{
    int writes = 0;
    // Counts notices for this key alone; the comparison adds 1 when it holds and 0 otherwise.
    QObject::connect(defaults.get(), &UserDefaults::changed, [&](const QString& changed) { writes += changed == key; });
    QComboBox& mail = row(QStringLiteral("com.apple.mail")).picker();
    pick(QStringLiteral("com.apple.mail"), optionIndex(mail, QStringLiteral("Message")));
    EXPECT_EQ(writes, 1);
    // Choosing the current option again still emits activated(), as Qt does, but nothing differs
    // from what is stored and so nothing is written.
    pick(QStringLiteral("com.apple.mail"), optionIndex(mail, QStringLiteral("Message")));
    EXPECT_EQ(writes, 1);
}

TEST_F(AppStyleTableTest, NotesFollowTheirGroup)
{
    auto notes = [&](const QString& id) {
        QStringList texts;
        for (const QLabel* label : row(id).findChildren<QLabel*>())
            texts << label->text();
        return texts;
    };
    const std::vector<const AppStyleRule*> code = AppStyleRule::rulesInGroup(CleanupStyle::light, true);
    // Asserted because the next line dereferences it. A note shared by the whole group is kept out
    // of the single rows, whereas the mail rule shows its own note in its row.
    ASSERT_TRUE(AppStyleRule::sharedNote(code));
    EXPECT_FALSE(notes(code.front()->id).contains(*AppStyleRule::sharedNote(code)));
    const AppStyleRule& mail = *AppStyleRule::ruleForID(QStringLiteral("com.apple.mail"));
    EXPECT_TRUE(notes(mail.id).contains(*mail.note));
}

TEST(StyleChoiceButtonStyleTest, BordersFollowSelectionAndFocus)
{
    const QColor accent(120, 186, 242);
    const StyleChoiceButtonStyle both { true, true, accent };
    EXPECT_EQ(both.borderColor(), accent);
    EXPECT_EQ(both.borderWidth(), 2);
    EXPECT_EQ(both.labelColor(), accent);
    const StyleChoiceButtonStyle neither { false, false, accent };
    // QColor compares 16-bit channels exactly. 0.16 is stored as about 10486, but an 8-bit 41 as
    // 41 * 257 = 10537, so QColor(41, 41, 46) would not be equal.
    EXPECT_EQ(neither.borderColor(), QColor::fromRgbF(0.16f, 0.16f, 0.18f));
    EXPECT_EQ(neither.borderWidth(), 1);
    EXPECT_EQ(neither.labelColor(), QColor(Qt::white));
    EXPECT_EQ(StyleChoiceButtonStyle::opacity(true), 0.65);
}

} // namespace cantomelle::test
