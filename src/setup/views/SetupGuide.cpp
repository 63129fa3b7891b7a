/*
 * Runs the setup dialog by redrawing it from snapshots. Signals of the model, the permissions and
 * the hotkey, and changes of the guide's own fields, lead to render(), which takes state(), has
 * page and footer content worked out from it and rebuilds only the part that differs. Buttons and
 * links carry a GuideAction to run(), which calls the model or a service, and the result returns
 * through render(). While the dialog is visible a repeating task refreshes the facts. Work that
 * finishes later holds guarded pointers, as the guide may be gone by then.
 */
#include "setup/views/SetupGuide.h"

#include "input/shortcuts/HotKey.h"
#include "platform/Clipboard.h"
#include "platform/TextEditorOpener.h"
#include "runtime/Clock.h"
#include "runtime/Repeating.h"
#include "runtime/PrivateFolder.h"
#include "runtime/UserDefaults.h"
#include "setup/Permissions.h"
#include "setup/SetupModel.h"
#include "setup/SetupSteps.h"
#include "setup/views/GuidedChecklistRow.h"
#include "setup/views/GuidedChoiceRow.h"
#include "setup/views/GuidedNote.h"
#include "setup/views/GuidedPlacesDemo.h"
#include "setup/views/GuidedSetupHeading.h"
#include "setup/views/GuidedSetupProgress.h"
#include "setup/views/GuidedStatusLine.h"
#include "setup/views/GuidedSymbolLabel.h"
#include "setup/views/OtherAppQRCode.h"
#include "setup/views/SetupChecklist.h"
#include "setup/views/SetupHelperPanel.h"
#include "setup/views/SetupSheet.h"
#include "ui/PlainLabel.h"
#include "ui/Symbols.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace cantomelle {

namespace {

const QString fallbackShortcutSentence = QStringLiteral("Shortcut unavailable. Use the tray icon to record.");

// The palette is a copy, so roles not named here keep their colours. setColor() without a group
// sets a role for all groups, so disabled and inactive text takes the ink too.
QPalette guidePalette(const GuidedSetupTheme& theme, QPalette palette)
{
    palette.setColor(QPalette::Window, theme.canvas);
    palette.setColor(QPalette::Base, theme.canvas);
    palette.setColor(QPalette::WindowText, theme.ink);
    palette.setColor(QPalette::Text, theme.ink);
    palette.setColor(QPalette::Button, theme.surface);
    palette.setColor(QPalette::ButtonText, theme.ink);
    palette.setColor(QPalette::Highlight, theme.accent);
    palette.setColor(QPalette::Link, theme.accent);
    return palette;
}

// A box on the surface colour with a hairline inside its rounded edge.
class SurfaceBox final : public QWidget {
public:
    SurfaceBox(const GuidedSetupTheme& theme, QWidget* parent) : QWidget(parent), m_theme(theme) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // A 1 px pen is centred on its path; half a pixel inwards, the whole line lies inside the
        // widget instead of being cut at the edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.fillPath(shape, m_theme.surface);
        painter.setPen(QPen(m_theme.border, 1));
        painter.drawPath(shape);
    }

private:
    GuidedSetupTheme m_theme;
};

// The tile behind a place's symbol.
QWidget* placeIcon(const QString& symbol, const GuidedSetupTheme& theme, QWidget* parent)
{
    auto* tile = new QLabel(parent);
    // Drawn at twice the size with a pixel ratio of 2, so the painter below works in logical units
    // and the tile stays sharp on dense screens.
    QPixmap pixmap(GuidedChoiceRow::iconBox * 2, GuidedChoiceRow::iconBox * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, GuidedChoiceRow::iconBox, GuidedChoiceRow::iconBox), 9, 9);
    painter.fillPath(shape, theme.canvas);
    constexpr int symbolSize = 16;
    const int offset = (GuidedChoiceRow::iconBox - symbolSize) / 2;
    painter.drawPixmap(offset, offset, Symbols::pixmap(symbol, symbolSize, theme.accent, 2));
    painter.end();
    tile->setPixmap(pixmap);
    return tile;
}

QWidget* featureIcon(const QString& image, QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setPixmap(QIcon(image)
                        .pixmap(GuidedChoiceRow::iconBox, GuidedChoiceRow::iconBox));
    return icon;
}

// Fades a page in over 250 ms. The widget owns both the effect and the animation, so a page
// replaced halfway takes them with it. The opacity is 0 before the first frame, or the page would
// flash in full.
void fadeIn(QWidget* widget, bool reduceMotion)
{
    if (reduceMotion)
        return;
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto* fade = new QVariantAnimation(widget);
    fade->setDuration(250);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    QObject::connect(fade, &QVariantAnimation::valueChanged, effect,
        [effect](const QVariant& value) { effect->setOpacity(value.toDouble()); });
    // Text is drawn sharper without an effect in the way.
    QObject::connect(fade, &QVariantAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QPushButton* linkButton(const QString& title, const QString& identifier, const GuidedSetupTheme& theme, QWidget* parent)
{
    auto* link = new QPushButton(title, parent);
    link->setObjectName(identifier);
    // Buttons in a dialog are autoDefault otherwise, and a focused link would take the Enter key
    // from the primary button.
    link->setAutoDefault(false);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; color: %1; }")
                            .arg(theme.accent.name(QColor::HexArgb)));
    return link;
}

// The done steps between two places of the flow, passed over by a move from the first to the second.
std::vector<SetupPage> passedBetween(const SetupModel& model, SetupPage from, SetupPage to)
{
    const std::vector<SetupPage>& pages = model.flow().pages;
    const auto start = std::find(pages.begin(), pages.end(), from);
    const auto end = std::find(pages.begin(), pages.end(), to);
    std::vector<SetupPage> passed;
    // A page that is not in the flow, a move back and a stay in place all give an empty list.
    if (start == pages.end() || end == pages.end() || end <= start)
        return passed;
    // Both ends are left out: from the first page to the fourth, only the second and third are
    // looked at.
    for (auto page = start + 1; page != end; ++page) {
        if (isSetupStep(*page) && isSetupStepDone(*page, model.facts()))
            passed.push_back(*page);
    }
    return passed;
}

bool reduced(const SetupGuideServices& services)
{
    return services.reduceMotion && services.reduceMotion();
}

} // namespace

// Builds the fixed frame of progress row, scroll area, divider and footer row, then lets render()
// fill it. If the model is not presented yet, that first render() returns early, and page and
// footer stay unbuilt until a signal finds the model presented.
SetupGuide::SetupGuide(SetupGuideServices services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)),
      // A window's palette reaches no window of its own, so the guide reads its window's.
      m_theme(GuidedSetupTheme::forPalette(parent ? parent->palette() : palette()))
{
    setObjectName(QStringLiteral("macSetup.guide"));
    setWindowTitle(QStringLiteral("Set up Cantomelle"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(size);
    setPalette(guidePalette(m_theme, palette()));
    setAutoFillBackground(true);
    m_helper = std::make_unique<SetupHelperPanel>(
        [permissions = QPointer<Permissions>(&m_services.permissions)] { return permissions && permissions->accessibilityRunning(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* progressRow = new QHBoxLayout;
    progressRow->setContentsMargins(28, 20, 28, 12);
    progressRow->setSpacing(14);
    m_progress = new GuidedSetupProgress(m_theme, this);
    m_progress->setFixedHeight(20);
    // Stands in for the bar on the welcome page. Both are 20 px high and render() shows one of the
    // two at a time, so the page below does not jump.
    m_progressSpace = new QWidget(this);
    m_progressSpace->setFixedHeight(20);
    progressRow->addWidget(m_progress);
    progressRow->addWidget(m_progressSpace);
    column->addLayout(progressRow);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("macSetup.page"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll, 1);
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(m_theme.border.name(QColor::HexArgb)));
    column->addWidget(divider);

    m_footerRow = new QHBoxLayout;
    m_footerRow->setContentsMargins(28, 16, 28, 16);
    m_footerRow->setSpacing(12);
    column->addLayout(m_footerRow);

    connect(&m_services.model, &SetupModel::changed, this, &SetupGuide::render);
    connect(&m_services.permissions, &Permissions::changed, this, &SetupGuide::render);
    connect(&m_services.hotKey, &HotKey::statusChanged, this, &SetupGuide::render);
    connect(&m_services.hotKey, &HotKey::shortcutChanged, this, &SetupGuide::render);
    render();
}

SetupGuide::~SetupGuide()
{
    m_helper->hide();
}

SetupGuideState SetupGuide::state() const
{
    const SetupModel& model = m_services.model;
    const HotKey& hotKey = m_services.hotKey;
    // Where the desktop owns the shortcuts, the hotkey's own status does not count.
    // shortcutUnavailable has a sentence exactly when this is false.
    const bool ready = m_services.shortcutOwnedByDesktop || hotKey.status() == HotKey::Status::ready;
    return {
        .answers = model.answers(),
        .flow = model.flow(),
        .facts = model.facts(),
        .requesting = m_services.permissions.requesting(),
        .shortcutText = hotKey.shortcut().displayText(),
        .shortcutReady = ready,
        .shortcutUnavailable = ready ? std::nullopt
                                     : std::optional(hotKey.unavailableReason().value_or(fallbackShortcutSentence)),
        // Where the desktop keeps the shortcuts (a Wayland session), no key reaches the tap.
        .doubleTapHeard = !m_services.shortcutOwnedByDesktop,
        .typingUnavailable = m_services.permissions.typingUnavailable(),
        .helperShown = m_helperShown,
        .copiedPhoneLink = m_copiedPhoneLink,
        .signInAgainNeeded = m_services.signInAgainNeeded && m_services.signInAgainNeeded(),
        .tryItOpening = m_tryItOpening,
        .tryItDocument = m_tryItDocument,
        .tryItEditor = m_tryItEditor,
        .passedSteps = m_passedSteps,
    };
}

// Brings the dialog in line with the model. The order matters: the passed steps go into the
// snapshot, the page is built before pageChanged() uses its heading, and the footer comes last.
// With nothing changed it rebuilds nothing, which the regular refreshes count on.
void SetupGuide::render()
{
    if (!m_services.model.presented()) {
        if (isVisible())
            QDialog::done(QDialog::Accepted);
        return;
    }
    const bool first = !m_built;
    const SetupPage previous = m_content.page;
    // Worked out before state(), which copies m_passedSteps. Only a move renews the list, so
    // further renders of the same page keep it.
    if (!first && previous != m_services.model.currentPage())
        m_passedSteps = passedBetween(m_services.model, previous, m_services.model.currentPage());
    const SetupGuideState current = state();
    GuidePageContent content = setupGuidePage(current);
    // Equal content leaves the widgets standing, and with them the keyboard focus and the scroll
    // position.
    if (first || content != m_content) {
        m_content = std::move(content);
        buildPage();
    }
    // A rebuild of the same page, such as after a new status, is neither announced nor faded.
    if (first || previous != m_content.page)
        pageChanged(first ? std::nullopt : std::optional(previous), m_content.page);

    const bool welcome = m_content.page == SetupPage::welcome;
    m_progress->setVisible(!welcome);
    m_progressSpace->setVisible(welcome);
    m_progress->setSegments(m_services.model.sectionProgress(), reduced(m_services));

    // A second snapshot is taken because pageChanged() may have cleared m_helperShown since the
    // first.
    GuideFooter footer = setupGuideFooter(state());
    if (first || footer != m_footer) {
        m_footer = std::move(footer);
        buildFooter();
    }
    m_built = true;
}

// Builds the page from m_content. The heading stands first, except on the welcome page, where it
// follows the blocks. m_heading then points into the new page, as the old heading goes with the
// old page.
void SetupGuide::buildPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("setup.page.") + rawValue(m_content.page));
    auto* blocks = new QVBoxLayout(page);
    blocks->setContentsMargins(36, 12, 36, 12);
    blocks->setSpacing(m_content.page == SetupPage::welcome ? 22 : 20);
    const GuideHeading& heading = m_content.heading;
    m_heading = new GuidedSetupHeading(heading.title, heading.detail, heading.eyebrow, m_theme, page);
    if (m_content.page == SetupPage::welcome)
        blocks->addSpacing(30);
    else
        blocks->addWidget(m_heading);
    for (const GuideBlock& block : m_content.blocks) {
        if (QWidget* widget = buildBlock(block, page))
            blocks->addWidget(widget);
    }
    if (m_content.page == SetupPage::welcome)
        blocks->addWidget(m_heading);
    blocks->addStretch();

    // The old page may be the sender of the click that brought this one.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    // The scroll area takes ownership. It would delete a page still set in it at once, hence the
    // takeWidget() before.
    m_scroll->setWidget(page);
}

// Turns one block into a widget by testing the alternatives in turn. Whatever matches none of them
// becomes the brand row, so a new kind of block needs its own test above the last line.
QWidget* SetupGuide::buildBlock(const GuideBlock& block, QWidget* parent)
{
    if (const auto* status = std::get_if<GuideStatus>(&block))
        return new GuidedStatusLine(status->tone, status->text, m_theme, parent);
    if (const auto* note = std::get_if<GuideNote>(&block))
        return new GuidedNote(note->symbol, note->text, m_theme, parent);
    if (const auto* choices = std::get_if<GuideChoices>(&block))
        return buildChoices(*choices, parent);
    if (const auto* summary = std::get_if<GuideSummary>(&block))
        return buildSummary(*summary, parent);
    if (const auto* demo = std::get_if<GuidePlacesDemo>(&block)) {
        auto* centred = new QWidget(parent);
        auto* row = new QHBoxLayout(centred);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new GuidedPlacesDemo(demo->places, placesCycle, reduced(m_services), m_theme, centred));
        return centred;
    }
    if (const auto* phone = std::get_if<GuidePhoneRow>(&block))
        return buildPhoneRow(*phone, parent);
    if (const auto* link = std::get_if<GuideLink>(&block)) {
        QPushButton* button = linkButton(link->title, link->identifier, m_theme, parent);
        // The action is copied, as running it may replace m_content and with it the block.
        connect(button, &QPushButton::clicked, this, [this, action = link->action] { run(action); });
        auto* row = new QWidget(parent);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(button);
        layout->addStretch();
        return row;
    }
    if (std::holds_alternative<GuideShortcutBox>(block))
        return buildShortcutBox(parent);
    return buildBrandRow(parent);
}

// A choice holds a place or a feature. That decides how its icon text is read, as a symbol name or
// as an image to load, and which toggle of the model a click reaches.
QWidget* SetupGuide::buildChoices(const GuideChoices& choices, QWidget* parent)
{
    auto* list = new QWidget(parent);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    for (const GuideChoice& choice : choices.rows) {
        const bool place = std::holds_alternative<SetupPlace>(choice.choice);
        QWidget* icon = place ? placeIcon(choice.icon, m_theme, list) : featureIcon(choice.icon, list);
        auto* row = new GuidedChoiceRow(choice.title, choice.detail, choice.selected, choice.identifier, icon, m_theme, list);
        if (!choice.available) {
            row->setEnabled(false);
            row->setCursor(Qt::ArrowCursor);
            auto* dimmed = new QGraphicsOpacityEffect(row);
            dimmed->setOpacity(0.55);
            row->setGraphicsEffect(dimmed);
        }
        connect(row, &QAbstractButton::clicked, this, [this, value = choice.choice] {
            if (const auto* p = std::get_if<SetupPlace>(&value))
                m_services.model.togglePlace(*p);
            else
                m_services.model.toggleFeature(std::get<SetupFeature>(value));
        });
        rows->addWidget(row);
    }
    return list;
}

// Uses the checklist's own row maker, so a click here presents that step in the model just as it
// does there.
QWidget* SetupGuide::buildSummary(const GuideSummary& summary, QWidget* parent)
{
    auto* card = new SurfaceBox(m_theme, parent);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(14, 8, 14, 8);
    rows->setSpacing(2);
    for (const GuideChecklistRow& row : summary.rows)
        rows->addWidget(SetupChecklist::makeRow(row, m_services.model, m_theme, card));
    return card;
}

QWidget* SetupGuide::buildPhoneRow(const GuidePhoneRow& phone, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(new OtherAppQRCode(otherAppAddress(), 150, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(10);
    // The notes keep their own height, centred beside the code.
    texts->addStretch();
    texts->addWidget(new GuidedNote(QStringLiteral("arrow.triangle.2.circlepath"),
        QStringLiteral("Your dictionary, snippets and style are already there when you sign in."), m_theme, row));
    texts->addWidget(new GuidedNote(QStringLiteral("keyboard"),
        QStringLiteral("The Cantomelle keyboard lets you talk in any iPhone app."), m_theme, row));
    QPushButton* copy = linkButton(phone.copied ? QStringLiteral("Copied") : QStringLiteral("Copy the iPhone link"),
        QStringLiteral("macSetup.copyIPhoneLink"), m_theme, row);
    connect(copy, &QPushButton::clicked, this, &SetupGuide::copyPhoneLink);
    texts->addWidget(copy, 0, Qt::AlignLeft);
    texts->addStretch();
    layout->addLayout(texts, 1);
    return row;
}

QWidget* SetupGuide::buildShortcutBox(QWidget* parent)
{
    auto* box = new SurfaceBox(m_theme, parent);
    box->setObjectName(QStringLiteral("macSetup.shortcutBox"));
    // Maximum keeps the box at its content's height when the page has room to spare.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    // The shortcut settings come from a factory that gets the box as parent; without one the box
    // stays empty.
    if (m_services.shortcutSettings)
        layout->addWidget(m_services.shortcutSettings(box));
    return box;
}

QWidget* SetupGuide::buildBrandRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* mark = new QLabel(row);
    mark->setPixmap(QIcon(QStringLiteral(":/ui/BrandMarkBlue.svg")).pixmap(64, 64));
    mark->setAccessibleName(QString());
    auto* wordmark = new QLabel(row);
    const QIcon wordmarkImage(QStringLiteral(":/ui/BrandWordmarkBlue.svg"));
    wordmark->setPixmap(wordmarkImage.pixmap(QSize(180, 30)));
    wordmark->setAccessibleName(QStringLiteral("Cantomelle"));
    layout->addWidget(mark);
    layout->addWidget(wordmark);
    layout->addStretch();
    return row;
}

// Makes a footer button that sends its action to run(). Only the primary one is the dialog's
// default, so Enter presses it wherever the focused widget does not use the key itself.
QPushButton* SetupGuide::buildButton(const GuideButton& button, bool primary, QWidget* parent)
{
    auto* widget = new QPushButton(button.title, parent);
    widget->setObjectName(button.identifier);
    widget->setEnabled(button.enabled);
    widget->setAutoDefault(false);
    widget->setCursor(Qt::PointingHandCursor);
    widget->setMinimumHeight(32);
    if (primary) {
        widget->setDefault(true);
        // Disabled, it turns gray: a dimmer blue still reads as a button to press.
        const QString sheet = QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                             "border-radius: 7px; padding: 7px 18px; font-weight: 600; } "
                                             "QPushButton:disabled { background: %2; color: %3; }")
                                  .arg(m_theme.primaryAction.name(), m_theme.border.name(QColor::HexArgb),
                                      m_theme.tertiary().name(QColor::HexArgb));
        widget->setStyleSheet(sheet);
    }
    connect(widget, &QPushButton::clicked, this, [this, action = button.action] {
        // Noted before run(), because the action may render at once and holdNewPrimary() then
        // reads this time.
        m_lastClick = clock().now();
        run(action);
    });
    return widget;
}

// Empties the row and refills it as back, secondary, stretch, primary, so the primary button keeps
// the far edge. The old buttons are hidden at once but deleted later, since one of them may be
// sending the click that led here.
void SetupGuide::buildFooter()
{
    while (QLayoutItem* item = m_footerRow->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (m_footer.back) {
        QPushButton* back = buildButton(*m_footer.back, false, this);
        back->setIcon(Symbols::icon(QStringLiteral("chevron.left"), 14, m_theme.ink));
        m_footerRow->addWidget(back);
    }
    if (m_footer.secondary)
        m_footerRow->addWidget(buildButton(*m_footer.secondary, false, this));
    m_footerRow->addStretch();
    QPushButton* primary = buildButton(m_footer.primary, true, this);
    m_footerRow->addWidget(primary);
    holdNewPrimary(primary, m_footer.primary);
}

// Disables a newly shown primary button for the rest of a double click. With an interval of 400
// ms, a click at 10.0 s holds it until 10.4 s; a page that changes by itself long after the last
// click gets an end already past and is not held.
void SetupGuide::holdNewPrimary(QPushButton* primary, const GuideButton& button)
{
    // Where the last primary stood the new one stands too: the second click of a double click
    // on the old one, or of a click that moved the page on, must not reach it unread.
    const bool fresh = !m_shownPrimary || m_shownPrimary->identifier != button.identifier
        || m_shownPrimary->title != button.title || m_shownPrimary->action != button.action;
    m_shownPrimary = button;
    // Rebuilding the same button keeps the earlier end, as the new widget must still be held.
    // Dividing by 1000.0 keeps the fraction: 400 ms gives 0.4, where whole numbers would give 0.
    if (fresh && m_lastClick)
        m_primaryHeldUntil = *m_lastClick + Seconds(QApplication::doubleClickInterval() / 1000.0);
    if (!m_primaryHeldUntil || clock().now() >= *m_primaryHeldUntil)
        return;
    primary->setEnabled(false);
    // The release restores the state the footer asked for, so a button that was meant to be
    // disabled stays so.
    m_primaryHold = spawn([primary = QPointer<QPushButton>(primary), enabled = button.enabled,
                              until = *m_primaryHeldUntil](CancelToken token) {
        return releaseLater(primary, enabled, until, std::move(token));
    });
}

// Waits out the hold and then sets the button's state. The arguments are taken by value, since the
// coroutine goes on after its caller has returned, and the pointer is guarded because another
// footer may have replaced the button meanwhile.
QCoro::Task<void> SetupGuide::releaseLater(
    QPointer<QPushButton> primary, bool enabled, Seconds until, CancelToken token)
{
    try {
        co_await clock().sleepFor(until - clock().now(), std::move(token));
    } catch (const Cancelled&) {
        co_return;
    }
    if (primary)
        primary->setEnabled(enabled);
}

// Handles the arrival on a page: announcement, fade and helper panel. The previous page is empty
// on the first build, which therefore does not fade.
void SetupGuide::pageChanged(std::optional<SetupPage> previous, SetupPage page)
{
    // The name is set before the focus moves, as a screen reader speaks it on focus.
    m_heading->titleLabel()->setAccessibleName(setupPageAnnouncement(page));
    m_heading->announce();
    if (previous)
        fadeIn(m_scroll->widget(), reduced(m_services));
    // The helper belongs to the accessibility page alone; arriving on another page takes it down.
    if (page == SetupPage::accessibility)
        return;
    m_helper->hide();
    m_helperShown = false;
    // Having left the accessibility page with the permission granted, the user may still be in
    // another window, so the application is brought forward.
    if (previous == SetupPage::accessibility && m_services.model.facts().accessibility && m_services.activateApplication)
        m_services.activateApplication();
}

// Carries out the action of a button or link. Moves through the steps change only the model, whose
// changed signal brings the new page.
void SetupGuide::run(GuideAction action)
{
    SetupModel& model = m_services.model;
    switch (action) {
    case GuideAction::advance:
        model.next();
        break;
    case GuideAction::goBack:
        model.back();
        break;
    case GuideAction::skip:
        model.skip();
        break;
    case GuideAction::finish:
        finish();
        break;
    case GuideAction::signIn:
        openSheet(QStringLiteral("Account"), m_services.accountView);
        break;
    case GuideAction::requestMicrophone:
        m_services.permissions.requestMicrophone();
        break;
    case GuideAction::requestSpeech:
        m_services.permissions.requestSpeech();
        break;
    case GuideAction::openAccessibility:
        openAccessibility();
        break;
    case GuideAction::confirmShortcut:
        confirmShortcut();
        break;
    case GuideAction::openTryIt:
        openTryItPage();
        break;
    case GuideAction::openCleanup:
        // Signed out, the account sheet opens instead. Nothing leads on from there by itself:
        // after signing in, the user presses the button again.
        if (model.facts().signedIn)
            openSheet(QStringLiteral("Claude cleanup"), m_services.cleanupConsentView);
        else
            openSheet(QStringLiteral("Account"), m_services.accountView);
        break;
    case GuideAction::openSync:
        if (model.facts().signedIn)
            openSheet(QStringLiteral("Sync"), m_services.syncView);
        else
            openSheet(QStringLiteral("Account"), m_services.accountView);
        break;
    case GuideAction::markPhoneAppHandled:
        markPhoneAppHandled();
        break;
    case GuideAction::openScratchpad:
        openScratchpad();
        break;
    }
}

// Escape and the window's close button both end here, so leaving in that way counts as dismissing
// the guide.
void SetupGuide::reject()
{
    finish();
}

void SetupGuide::finish()
{
    m_helper->hide();
    m_helperShown = false;
    // Stored before setPresented() publishes, so that listeners find the guide already dismissed.
    m_services.model.defaults().setBoolean(SetupModel::dismissedKey, true);
    m_services.model.setPresented(false);
    // Closed already when the model published; closing here covers a model that was false.
    if (isVisible())
        QDialog::done(QDialog::Rejected);
}

void SetupGuide::openAccessibility()
{
    // The desktop answers later; the helper comes only when accessibility is still off then
    // and the user is still on this page.
    m_services.permissions.requestAccessibility([guide = QPointer<SetupGuide>(this)](bool enabled) {
        if (!guide || enabled || guide->m_services.model.currentPage() != SetupPage::accessibility)
            return;
        guide->m_helper->show();
        guide->m_helperShown = true;
        // The helper flag is the guide's own, so no signal would redraw the page.
        guide->render();
    });
}

void SetupGuide::confirmShortcut()
{
    m_services.model.defaults().setBoolean(SetupModel::shortcutConfirmedKey, true);
    m_services.refreshFacts();
}

// Gives the path of the practice document, or nothing when there is no temporary folder or the
// file is refused. Any other outcome of createFileOnce() counts as success.
std::optional<QString> SetupGuide::tryItDocument()
{
    const std::optional<QString> folder = PrivateFolder::temporaryFolder(QStringLiteral("Cantomelle"));
    if (!folder)
        return std::nullopt;
    const QString document = *folder + QStringLiteral("/Try Cantomelle.txt");
    if (PrivateFolder::createFileOnce(document) == PrivateFolder::FileOutcome::refused)
        return std::nullopt;
    return document;
}

// Starts the practice run and records how far it got: no document gives notMade, no opener gives
// notOpened, and otherwise it is opening until openInEditor() reports. Further clicks are ignored
// while an opening is under way.
void SetupGuide::openTryItPage()
{
    using Opening = SetupGuideState::TryItOpening;
    if (m_tryItOpening == Opening::opening)
        return;
    const std::optional<QString> document = tryItDocument();
    m_tryItEditor.clear();
    if (!document) {
        m_tryItOpening = Opening::notMade;
    } else if (!m_services.textEditor) {
        m_tryItDocument = *document;
        m_tryItOpening = Opening::notOpened;
    } else {
        m_tryItDocument = *document;
        // Set before the task starts: if it finishes at once, its outcome must not be overwritten.
        m_tryItOpening = Opening::opening;
        m_opening = spawn([guide = QPointer<SetupGuide>(this), editor = m_services.textEditor, path = *document](
                              CancelToken) { return openInEditor(guide, *editor, path); });
    }
    render();
}

// Waits for the editor and puts its outcome into the guide. The guide may be deleted during the
// wait, so none of its fields are touched before the check; the opener is a plain reference and
// must outlive the wait.
QCoro::Task<void> SetupGuide::openInEditor(QPointer<SetupGuide> guide, TextEditorOpener& editor, QString document)
{
    QCoro::Task<TextEditorOpening> opening = editor.open(std::move(document));
    const TextEditorOpening opened = co_await std::move(opening);
    if (!guide)
        co_return;
    using Opening = SetupGuideState::TryItOpening;
    switch (opened.outcome) {
    case TextEditorOpening::Outcome::opened:
        guide->m_tryItOpening = Opening::opened;
        break;
    case TextEditorOpening::Outcome::noEditor:
        guide->m_tryItOpening = Opening::noEditor;
        break;
    case TextEditorOpening::Outcome::failed:
        guide->m_tryItOpening = Opening::notOpened;
        guide->m_tryItEditor = opened.editor;
        break;
    }
    guide->render();
}

void SetupGuide::openScratchpad()
{
    // The guide steps aside without being dismissed: it comes back at this page.
    m_services.model.savePage();
    m_services.model.setPresented(false);
    if (m_services.openScratchpad)
        m_services.openScratchpad();
}

// Opens one sheet at a time; a request while one stands is dropped. open() returns at once, so
// what follows the sheet hangs on its finished signal: the facts are refreshed, as the user may
// have signed in there.
void SetupGuide::openSheet(const QString& title, const SetupGuideServices::ViewFactory& content)
{
    if (m_sheet)
        return;
    m_sheet = new SetupSheet(title, content, this);
    connect(m_sheet, &QDialog::finished, this, [this] {
        m_sheet->deleteLater();
        m_services.refreshFacts();
    });
    m_sheet->open();
}

// Writes the flag that the phone section's button writes too, so either place settles the step.
void SetupGuide::markPhoneAppHandled()
{
    m_services.model.defaults().setBoolean(SetupModel::otherAppHandledKey, true);
    m_services.refreshFacts();
}

void SetupGuide::copyPhoneLink()
{
    m_services.clipboard.clearContents();
    m_services.clipboard.setText(otherAppAddress().toString());
    m_copiedPhoneLink = true;
    // The copied flag is not part of the model, so the guide has to render by itself.
    render();
}

// Refreshes the facts at a steady interval while the dialog is visible, as permissions can change
// outside the guide. A show event during a running series must not start a second one.
void SetupGuide::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_refreshing.isActive())
        return;
    m_refreshing = repeatEvery(refreshInterval, [guide = QPointer<SetupGuide>(this)] {
        // False ends the series once the guide is gone.
        if (!guide)
            return false;
        guide->m_services.refreshFacts();
        return true;
    });
}

// Stops the refreshing, which the next show event starts again.
void SetupGuide::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    m_refreshing.cancel();
    m_helper->hide();
}

} // namespace cantomelle
