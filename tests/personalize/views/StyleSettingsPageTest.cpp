/*
 * Tests the style settings page from the stored preferences to the widgets and back. The fixture
 * joins a real store in a temporary folder, a model that gets the store through a callback, and a
 * page that shares the model's NotificationCenter. Loading and saving finish later, so tests call
 * runUntilIdle() before they look at the result. The page is built and shown by the first page()
 * call, so whatever is stored or made to fail before then is what its first load meets. Two plain
 * tests cover the fixed texts and the grid's column count.
 */
#include "personalize/views/StyleSettingsPage.h"
#include "personalize/WritingPreferenceModel.h"
#include "personalize/views/AppStyleTable.h"
#include "personalize/views/StyleChoiceButton.h"
#include "personalize/views/StyleChoiceGrid.h"
#include "personalize/views/StyleChoices.h"
#include "personalize/views/StyleExample.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace cantomelle::test {

namespace {

using namespace std::chrono_literals;

class StyleSettingsPageTest : public ::testing::Test {
protected:
    // With no legacy style the initial state is automatic, which the tests that store nothing
    // first rely on.
    StyleSettingsPageTest()
        : store(folder.file(QStringLiteral("WritingPreferences")),
            WritingPreferenceState::fromLegacyStyle(std::nullopt, true), 0ms),
          model(
              [this] {
                  // The flag is read when the model asks for the store, not when the model is
                  // built, so a test can let loading fail and later succeed.
                  if (storeFails)
                      throw WritingPreferenceError(WritingPreferenceFailure::unavailable);
                  return store;
              },
              notifications)
    {
    }

    StyleSettingsPage& page(int width = 1100)
    {
        // `width` counts only in the call that builds the page; a later change needs resize().
        if (!m_page) {
            m_page = std::make_unique<StyleSettingsPage>(model, *defaults, notifications);
            m_page->resize(width, 800);
            m_page->show();
            // The model reads the store on a worker.
            runUntilIdle();
        }
        return *m_page;
    }

    void setRecentEmoji(const std::vector<std::string>& emoji)
    {
        // Posts nothing, so a page already shown learns of the change only through a notification.
        defaults->setArray(QStringLiteral("emoji.recents"), Json(emoji));
    }

    // Null when no choice is selected, as after a failed load; tests that load successfully may
    // dereference the result.
    StyleChoiceButton* selectedButton()
    {
        for (StyleChoiceButton* button : page().choices().buttons()) {
            if (button->selected())
                return button;
        }
        return nullptr;
    }

    // A page shown on its own is a window, which the offscreen platform cannot size.
    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    // The order of the members matters: the model's callback uses `store` and `storeFails`, and
    // the page uses the model, so each is declared after what it needs and destroyed before it.
    TemporaryFolder folder;
    TemporaryUserDefaults defaults;
    NotificationCenter notifications;
    WritingPreferenceStore store;
    bool storeFails = false;
    WritingPreferenceModel model;

private:
    std::unique_ptr<StyleSettingsPage> m_page;
};

} // namespace

TEST(StyleChoicesTest, LabelsDescriptionsAndExamplesFollowTheSelection)
{
    EXPECT_EQ(StyleChoices::identifiers().size(), 7);
    EXPECT_EQ(StyleChoices::label(QStringLiteral("unchanged")), QStringLiteral("Recognition only"));
    // "literal" is no choice on this page, so it gets the fallback label.
    EXPECT_EQ(StyleChoices::label(QStringLiteral("literal")), QStringLiteral("Unknown style"));
    // An empty identifier stands for nothing selected; it still has a title and a description, but
    // no example.
    EXPECT_EQ(StyleChoices::title(QString()), QStringLiteral("Choose a style"));
    EXPECT_EQ(StyleChoices::description(QString()),
        QStringLiteral("Choose one of the styles above to set the formatting for new recordings."));
    EXPECT_FALSE(StyleChoices::example(QString()));
    const auto unchanged = StyleChoices::example(QStringLiteral("unchanged"));
    ASSERT_TRUE(unchanged);
    // Recognition only changes nothing, so both halves of the example are the same text.
    EXPECT_EQ(unchanged->recognized, unchanged->written);
    EXPECT_EQ(StyleChoices::example(StyleChoices::automatic)->written,
        QStringLiteral("Will you be there tomorrow? I can bring the tickets."));
    EXPECT_EQ(StyleChoices::example(QStringLiteral("notes"))->written,
        QStringLiteral("\u2022 Buy milk\n\u2022 Buy bread\n\u2022 Buy tea"));
    // Automatic has no single result to show, so it borrows the light example and the caption says
    // so.
    EXPECT_EQ(StyleChoices::exampleCaption(StyleChoices::automatic),
        QStringLiteral("Light cleanup shown here. Automatic chooses a style from the recognized destination field."));
}

TEST_F(StyleSettingsPageTest, ShowingThePageLoadsTheStoredStyle)
{
    // Stored before page() is first called, so the first load must pick it up without a
    // notification.
    store.transact(false, [](WritingPreferenceState& state) {
        state.automatic = false;
        state.style = WritingPreferenceStyle::unchanged;
    });
    page();
    // Asserted because the next line dereferences the button.
    ASSERT_NE(selectedButton(), nullptr);
    EXPECT_EQ(selectedButton()->identifier(), QStringLiteral("unchanged"));
    EXPECT_EQ(page().descriptionTitle().text(), QStringLiteral("Recognition only"));
    EXPECT_EQ(page().example().recognized(), page().example().written());
    // The per-app table belongs to the automatic choice and is hidden for a fixed style.
    EXPECT_TRUE(page().appStyles().isHidden());
    EXPECT_TRUE(page().message().isHidden());
}

TEST_F(StyleSettingsPageTest, AutomaticShowsTheTableAndTheLightExample)
{
    page();
    EXPECT_EQ(model.selectedStyleID(), StyleChoices::automatic);
    EXPECT_EQ(selectedButton()->identifier(), StyleChoices::automatic);
    EXPECT_FALSE(page().appStyles().isHidden());
    EXPECT_EQ(page().example().written(), QStringLiteral("Will you be there tomorrow? I can bring the tickets."));
}

TEST_F(StyleSettingsPageTest, OneClickChoosesThroughTheModel)
{
    int posts = 0;
    notifications.observe(
        Notifications::writingPreferencesChanged, &notifications, [&](const QVariantMap&) { ++posts; });
    // Index 3 is the email choice, as the checks below confirm.
    page().choices().buttons()[3]->click();
    runUntilIdle();
    // The page follows this same notification, so a single post also shows that its reaction does
    // not save again.
    EXPECT_EQ(posts, 1);
    // Read from the store rather than the model, to show that the choice was really saved.
    EXPECT_EQ(store.load().style, WritingPreferenceStyle::email);
    EXPECT_EQ(selectedButton()->identifier(), QStringLiteral("email"));
    EXPECT_EQ(selectedButton()->accessibleDescription(), QStringLiteral("Selected"));
    EXPECT_TRUE(page().appStyles().isHidden());

    // The box starts checked, so one click clears it and saves false.
    page().takeBacks().click();
    runUntilIdle();
    EXPECT_EQ(store.load().leaveOutTakeBacks, false);
    EXPECT_FALSE(page().takeBacks().isChecked());
}

TEST_F(StyleSettingsPageTest, AFailedLoadShowsTheMessageAndRefreshLoadsAgain)
{
    // Must be set before page() is called, since showing the page already loads.
    storeFails = true;
    page();
    EXPECT_EQ(selectedButton(), nullptr);
    EXPECT_EQ(page().descriptionTitle().text(), QStringLiteral("Choose a style"));
    EXPECT_TRUE(page().exampleBlock().isHidden());
    EXPECT_TRUE(page().appStyles().isHidden());
    // With nothing loaded the check box keeps its checked state.
    EXPECT_TRUE(page().takeBacks().isChecked());
    EXPECT_FALSE(page().message().isHidden());
    EXPECT_EQ(page().message().findChild<QLabel*>(QStringLiteral("cleanup.styleError"))->text(),
        QStringLiteral("Couldn\u2019t load your style. Try again. Dictation will keep the recognized text."));
    storeFails = false;
    // The refresh makes the model ask for the store again, and this time the callback returns it.
    page().refreshButton().click();
    runUntilIdle();
    EXPECT_TRUE(page().message().isHidden());
    EXPECT_EQ(selectedButton()->identifier(), StyleChoices::automatic);
}

TEST_F(StyleSettingsPageTest, AnotherWritersChangeShowsOnItsNotification)
{
    page();
    // The store was not given the NotificationCenter, so the test posts the notice another writer
    // would.
    store.transact(false, [](WritingPreferenceState& state) {
        state.automatic = false;
        state.style = WritingPreferenceStyle::notes;
    });
    notifications.post(Notifications::writingPreferencesChanged);
    runUntilIdle();
    EXPECT_EQ(selectedButton()->identifier(), QStringLiteral("notes"));
}

TEST_F(StyleSettingsPageTest, TheEmojiPreviewShowsEightAndFollowsTheSync)
{
    // Ten are stored and the preview keeps the first eight, so the rocket and the heart are left
    // out.
    setRecentEmoji({ "😀", "😂", "🥲", "😍", "🤔", "👍", "🎉", "🔥", "🚀", "❤️" });
    EXPECT_EQ(page().emojiPreview().text(),
        QStringLiteral("Using your recent emojis: 😀 😂 🥲 😍 🤔 👍 🎉 🔥"));
    // Neither entry is shown as an emoji, although Unicode gives digits the Emoji property, so "1"
    // needs more than a check of that property. The old preview stays until the notification makes
    // the page read again, then hides because nothing is left.
    setRecentEmoji({ "hello", "1" });
    EXPECT_FALSE(page().emojiPreview().isHidden());
    notifications.post(Notifications::socialEmojisChanged);
    EXPECT_TRUE(page().emojiPreview().isHidden());
}

TEST_F(StyleSettingsPageTest, TheExampleStacksBelow820Pixels)
{
    // 819 is the last stacked width and 820 the first wide one.
    page(819);
    EXPECT_FALSE(page().example().wide());
    page().resize(820, 800);
    EXPECT_TRUE(page().example().wide());
}

TEST(StyleChoiceGridTest, ColumnsComeFromTheWidth)
{
    EXPECT_EQ(StyleChoiceGrid::columnsFor(100), 1);
    // 305 and 306 are the two sides of the step to a second column. Even a width of 100 gives one
    // column rather than none, and 1032 gives six, fewer than the seven choices.
    EXPECT_EQ(StyleChoiceGrid::columnsFor(305), 1);
    EXPECT_EQ(StyleChoiceGrid::columnsFor(306), 2);
    EXPECT_EQ(StyleChoiceGrid::columnsFor(1032), 6);
}

} // namespace cantomelle::test
