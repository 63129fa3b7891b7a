/*
 * Builds the Style page and keeps it matching the writing preference model. The constructor
 * creates the widgets through makeColumn, connects the model and the notifications, then fills the
 * page. Control runs in a loop: a click calls a model method, the model emits changed, and
 * showModel copies its state into the widgets. The emoji preview bypasses the model;
 * refreshEmojiPreview reads it from the user defaults. Both refresh methods use the widget
 * pointers unchecked, so makeColumn has to run first.
 */
#include "personalize/views/StyleSettingsPage.h"

#include "personalize/RecentEmoji.h"
#include "personalize/SanitizedEmojiList.h"
#include "personalize/WritingPreferenceModel.h"
#include "personalize/views/AppStyleTable.h"
#include "personalize/views/StyleChoiceGrid.h"
#include "personalize/views/StyleChoices.h"
#include "personalize/views/StyleExample.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "ui/AccessibleHeading.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int emojiPreviewLimit = 8;

QLabel* secondaryText(const QString& text, int size, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(size), parent);
    setTextColor(label, StyleSettingsPage::secondary);
    return label;
}

// A stack of `spacing` at most 740 pixels wide.
QVBoxLayout* block(QWidget* widget, int spacing)
{
    widget->setMaximumWidth(StyleSettingsPage::blockWidth);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// The model and the defaults are kept as references, so both have to outlive the page.
StyleSettingsPage::StyleSettingsPage(WritingPreferenceModel& model, UserDefaults& defaults,
    NotificationCenter& notifications, AppStyleTable::AppNames appNames, QWidget* parent)
    : QWidget(parent), m_model(model), m_defaults(defaults), m_appNames(std::move(appNames))
{
    setObjectName(QStringLiteral("style-page"));
    setAutoFillBackground(true);
    // Child widgets inherit this palette, so the scrolled content fills with black too, and text
    // without a colour of its own is white.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so narrowing the window resizes the grid and
    // changes its columns.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* centring = new QWidget;
    centring->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(centring);
    row->setContentsMargins(0, 0, 0, 0);
    // The spacers have stretch 0 and the column 1, so the column grows first, up to its 1080 pixel
    // maximum, and the spacers share the rest: a 1280 pixel viewport leaves 100 on each side.
    row->addStretch();
    row->addWidget(makeColumn(), 1);
    row->addStretch();
    scroll->setWidget(centring);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // The handlers below ask the model to load and leave the redraw to this connection.
    connect(&model, &WritingPreferenceModel::changed, this, &StyleSettingsPage::showModel);
    notifications.observe(
        Notifications::writingPreferencesChanged, this, [this](const QVariantMap&) { m_model.load(); });
    notifications.observe(
        Notifications::socialEmojisChanged, this, [this](const QVariantMap&) { refreshEmojiPreview(); });
    // Preferences may have changed elsewhere while the application was inactive, so becoming
    // active rereads them; other states are ignored.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_model.load();
    });
    // Fills the widgets from the current state at once; without these calls they would stay empty
    // until the first signal or event.
    refreshEmojiPreview();
    showModel();
}

QWidget* StyleSettingsPage::makeColumn()
{
    auto* column = new QWidget;
    // With 24 pixel margins the widest content is 1032 pixels, where the grid fits (1032 + 10) /
    // 158 = 6 columns and the seventh style starts a second row.
    column->setMaximumWidth(columnWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(28);
    layout->addWidget(makeHeading(column));
    layout->addWidget(makeMessage(column));
    // The callback just hands the click to the model; the grid's marked button follows from
    // showModel, which reads the selection back.
    m_grid = new StyleChoiceGrid(
        accent, [this](const QString& identifier) { m_model.choose(identifier); }, column);
    layout->addWidget(m_grid);
    layout->addWidget(makeDescription(column));
    m_appStyles = new AppStyleTable(m_defaults, { accent, edge, secondary }, m_appNames, column);
    m_appStyles->setMaximumWidth(blockWidth);
    layout->addWidget(m_appStyles);
    layout->addWidget(makeOptions(column));
    layout->addWidget(makeExample(column));
    layout->addWidget(makeFooter(column));
    layout->addStretch();
    return column;
}

QWidget* StyleSettingsPage::makeHeading(QWidget* parent)
{
    auto* heading = new QWidget(parent);
    auto* layout = new QVBoxLayout(heading);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel* title
        = plainLabel(QStringLiteral("Shape the finished text"), StudioFont::sized(25, QFont::DemiBold), heading);
    title->setObjectName(QStringLiteral("style-title"));
    markAsHeading(title);
    layout->addWidget(title);
    layout->addWidget(secondaryText(
        QStringLiteral("Choose the formatting for your next dictation. Keep your words and your voice."), 14, heading));
    return heading;
}

QWidget* StyleSettingsPage::makeMessage(QWidget* parent)
{
    // Message and button share one widget so showModel can hide both with one call. A hidden
    // widget takes no space or spacing in the column.
    m_messageRow = new QWidget(parent);
    auto* layout = new QVBoxLayout(m_messageRow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(28);
    m_messageText = plainLabel(QString(), StudioFont::sized(StudioFont::callout), m_messageRow);
    m_messageText->setObjectName(QStringLiteral("cleanup.styleError"));
    layout->addWidget(m_messageText);
    m_refresh = new QPushButton(QStringLiteral("Refresh style"), m_messageRow);
    m_refresh->setFlat(true);
    connect(m_refresh, &QPushButton::clicked, &m_model, &WritingPreferenceModel::load);
    layout->addWidget(m_refresh, 0, Qt::AlignLeft);
    return m_messageRow;
}

QWidget* StyleSettingsPage::makeDescription(QWidget* parent)
{
    auto* description = new QWidget(parent);
    QVBoxLayout* layout = block(description, 10);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    m_descriptionIcon = new QLabel(description);
    title->addWidget(m_descriptionIcon);
    m_descriptionTitle = plainLabel(QString(), StudioFont::sized(17, QFont::DemiBold), description);
    m_descriptionTitle->setObjectName(QStringLiteral("cleanup.styleTitle"));
    title->addWidget(m_descriptionTitle, 1);
    layout->addLayout(title);
    m_description = plainLabel(QString(), StudioFont::sized(14), description);
    m_description->setObjectName(QStringLiteral("cleanup.styleDescription"));
    layout->addWidget(m_description);
    layout->addWidget(secondaryText(QStringLiteral("Applies when a new dictation starts."), 12, description));
    return description;
}

QWidget* StyleSettingsPage::makeOptions(QWidget* parent)
{
    auto* options = new QWidget(parent);
    QVBoxLayout* layout = block(options, 28);
    // Builds one checkbox with its explanation and connects it to the given model setter. The
    // inner layout is returned with the checkbox so a caller can append to the same part, as the
    // emoji preview does.
    auto option = [&](const QString& title, const QString& name, const QString& explanation,
                      void (WritingPreferenceModel::*set)(bool)) {
        auto* part = new QWidget(options);
        QVBoxLayout* partLayout = block(part, 6);
        auto* toggle = new QCheckBox(title, part);
        toggle->setObjectName(name);
        toggle->setFont(StudioFont::sized(14, QFont::Medium));
        // clicked fires for the user's clicks but not for setChecked, so showModel can set the box
        // without writing the value back to the model; toggled would fire for both.
        connect(toggle, &QCheckBox::clicked, &m_model, set);
        partLayout->addWidget(toggle);
        partLayout->addWidget(secondaryText(explanation, 12, part));
        layout->addWidget(part);
        return std::pair(toggle, partLayout);
    };
    m_takeBacks = option(QStringLiteral("Leave out what I take back"), QStringLiteral("cleanup.takeBacks"),
        QStringLiteral(
            "Correct yourself out loud, as in \u201cLet\u2019s meet Tuesday, no wait, Wednesday\u201d, and you "
            "get \u201cLet\u2019s meet Wednesday\u201d. When it isn\u2019t sure, it keeps your words as you said "
            "them. English only. Your original words stay in History."),
        &WritingPreferenceModel::setTakeBacks)
                      .first;
    const auto [social, socialLayout] = option(QStringLiteral("Add favorite emojis to Social posts"),
        QStringLiteral("cleanup.socialEmojis"),
        QStringLiteral("Weaves 1 or 2 of your most-used emojis into Social posts using your chosen skin tones. Never "
                       "used in emails."),
        &WritingPreferenceModel::setSocialEmojis);
    m_socialEmojis = social;
    m_emojiPreview = secondaryText(QString(), 12, options);
    m_emojiPreview->setObjectName(QStringLiteral("cleanup.socialEmojiPreview"));
    socialLayout->addWidget(m_emojiPreview);
    return options;
}

QWidget* StyleSettingsPage::makeExample(QWidget* parent)
{
    // Both dividers belong to the block, so hiding it for an unknown style leaves no stray lines.
    m_exampleBlock = new QWidget(parent);
    auto* layout = new QVBoxLayout(m_exampleBlock);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(new HairlineDivider(edge, Qt::Horizontal, m_exampleBlock));
    auto* caption = new QVBoxLayout;
    caption->setSpacing(6);
    caption->addWidget(
        plainLabel(QStringLiteral("Illustrative example"), StudioFont::sized(14, QFont::DemiBold), m_exampleBlock));
    m_exampleCaption = secondaryText(QString(), 12, m_exampleBlock);
    caption->addWidget(m_exampleCaption);
    layout->addLayout(caption);
    m_example = new StyleExample({ accent, edge, secondary }, m_exampleBlock);
    layout->addWidget(m_example);
    layout->addWidget(new HairlineDivider(edge, Qt::Horizontal, m_exampleBlock));
    return m_exampleBlock;
}

QWidget* StyleSettingsPage::makeFooter(QWidget* parent)
{
    // Fixed text: no member points here and neither refresh method touches it.
    auto* footer = new QWidget(parent);
    QVBoxLayout* layout = block(footer, 7);
    auto* label = new QHBoxLayout;
    label->setSpacing(6);
    auto* symbol = new QLabel(footer);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("clock.arrow.circlepath"), 12, Qt::white, devicePixelRatioF()));
    label->addWidget(symbol);
    label->addWidget(
        plainLabel(QStringLiteral("Original speech stays in history"), StudioFont::sized(12, QFont::Medium), footer),
        1);
    layout->addLayout(label);
    layout->addWidget(
        secondaryText(QStringLiteral("On-device AI formats dictation when available. Dictionary and exact "
                                     "snippet rules still apply. Review a saved dictation to compare its "
                                     "original and final text."),
            12, footer));
    return footer;
}

void StyleSettingsPage::showEvent(QShowEvent* event)
{
    // Recent emojis and preferences can change while the page is hidden, so both are read again
    // when it appears.
    QWidget::showEvent(event);
    refreshEmojiPreview();
    m_model.load();
}

void StyleSettingsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The example's arrangement depends on the page's width, and showModel is where it is chosen.
    // This redraws from the model's current state without calling load.
    showModel();
}

void StyleSettingsPage::refreshEmojiPreview()
{
    m_favoriteEmoji = sanitizedEmojiList(recentEmoji(m_defaults), emojiPreviewLimit);
    m_emojiPreview->setText(QStringLiteral("Using your recent emojis: ") + m_favoriteEmoji.join(QLatin1Char(' ')));
    // Hidden when there are no emojis, since the prefix would stand alone. The checkbox plays no
    // part: the preview shows even when the option is off.
    m_emojiPreview->setVisible(!m_favoriteEmoji.isEmpty());
}

// Copies the model's state into the widgets and writes nothing back, so it can be run repeatedly.
// For an identifier isKnown rejects, no grid button is marked, the icon is the exclamation mark,
// the title reads "Choose a style", and the table and the example are hidden.
void StyleSettingsPage::showModel()
{
    const QString selection = m_model.selectedStyleID();
    const bool known = StyleChoices::isKnown(selection);
    const std::optional<QString>& message = m_model.message();
    m_messageText->setText(message.value_or(QString()));
    m_messageRow->setVisible(message.has_value());
    m_grid->setSelection(selection);
    m_descriptionIcon->setPixmap(
        Symbols::pixmap(known ? QStringLiteral("checkmark.circle") : QStringLiteral("exclamationmark.circle"), 17,
            accent, devicePixelRatioF()));
    m_descriptionTitle->setText(StyleChoices::title(selection));
    m_description->setText(StyleChoices::description(selection));
    m_appStyles->setVisible(selection == StyleChoices::automatic);
    m_takeBacks->setChecked(m_model.takeBacks());
    m_socialEmojis->setChecked(m_model.socialEmojis());
    const std::optional<StyleChoices::Example> example = StyleChoices::example(selection);
    // Both tests are made because isKnown and the examples map are separate: a known style could
    // lack an example.
    m_exampleBlock->setVisible(known && example);
    if (known && example) {
        m_exampleCaption->setText(StyleChoices::exampleCaption(selection));
        // Uses the page's width, not the example's own: at 819 pixels the texts are stacked, at
        // 820 they stand side by side.
        m_example->showExample(*example, width() >= StyleExample::wideWidth);
    }
}

} // namespace cantomelle
