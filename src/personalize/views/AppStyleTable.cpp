/*
 * Lays out the rule groups and keeps their rows in step with the stored overrides. m_picks is the
 * table's copy of what is stored: reloadPicks reads it, choose saves one pick and reads again, and
 * resetPicks takes the result of the reset. Each of these ends in showPicks, which passes the copy
 * to the rows and decides whether the reset button is visible. Rows never store anything
 * themselves; they call back into choose.
 */
#include "personalize/views/AppStyleTable.h"

#include "personalize/AppStyleRule.h"
#include "personalize/views/AppStyleRow.h"
#include "ui/AccessibleHeading.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/StudioFont.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

// `defaults` is kept by reference and must outlive the table, since later picks are read from it
// and saved to it.
AppStyleTable::AppStyleTable(UserDefaults& defaults, Colors colors, AppNames appNames, QWidget* parent)
    : QWidget(parent), m_defaults(defaults), m_colors(std::move(colors)), m_appNames(std::move(appNames))
{
    setObjectName(QStringLiteral("cleanup.appStyles"));
    setAccessibleName(QStringLiteral("Style for each app"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    QLabel* title = plainLabel(QStringLiteral("Style for each app"), StudioFont::sized(17, QFont::DemiBold), this);
    markAsHeading(title);
    header->addWidget(title);
    QLabel* explanation = plainLabel(
        QStringLiteral("Automatic reads only which app or website you are typing in, never what the field says. "
                       "Choose another style for any app. Your choice is saved on this computer and applies when the "
                       "next dictation starts."),
        StudioFont::sized(12), this);
    setTextColor(explanation, m_colors.secondary);
    header->addWidget(explanation);
    layout->addLayout(header);

    // Call order is the order on screen. Style and literal flag together select a group's rules,
    // so the last call asks for literal rules filed under light.
    addGroup(QStringLiteral("Email"), CleanupStyle::email, false);
    addGroup(QStringLiteral("Messages and chat"), CleanupStyle::message, false);
    addGroup(QStringLiteral("Notes"), CleanupStyle::notes, false);
    addGroup(QStringLiteral("Social posts"), CleanupStyle::social, false);
    addGroup(QStringLiteral("Code editors and terminals"), CleanupStyle::light, true);

    m_reset = new QPushButton(QStringLiteral("Use the Automatic style for every app"), this);
    m_reset->setObjectName(QStringLiteral("cleanup.appStyles.reset"));
    connect(m_reset, &QPushButton::clicked, this, &AppStyleTable::resetPicks);
    layout->addWidget(m_reset, 0, Qt::AlignLeft);
    // Must come after the groups and the button are made, because showPicks goes through m_rows
    // and uses m_reset without a null test.
    reloadPicks();
}

void AppStyleTable::addGroup(const QString& title, CleanupStyle style, bool literal)
{
    const std::vector<const AppStyleRule*> rules = AppStyleRule::rulesInGroup(style, literal);
    // A note shared by the rules is shown once under the heading, and the rows are then told to
    // leave out their own.
    const std::optional<QString> shared = AppStyleRule::sharedNote(rules);
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("cleanup.appStyles.group"));
    group->setAccessibleName(title);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* heading = plainLabel(title, StudioFont::sized(12, QFont::DemiBold), group);
    setTextColor(heading, m_colors.secondary);
    markAsHeading(heading);
    // The heading sits close to a shared note, 2 pixels, and otherwise leaves the 6 pixels that
    // the note would put above the first row.
    heading->setContentsMargins(0, 0, 0, shared ? 2 : 6);
    layout->addWidget(heading);
    if (shared) {
        QLabel* note = plainLabel(*shared, StudioFont::sized(11), group);
        setTextColor(note, m_colors.secondary);
        note->setContentsMargins(0, 0, 0, 6);
        layout->addWidget(note);
    }
    for (const AppStyleRule* rule : rules) {
        QString name = rule->name;
        // Only application rules are looked up; other kinds keep the rule's name. Two names found,
        // such as "Foo" and "Bar", give a row called "Foo, Bar".
        if (m_appNames && rule->kind == AppStyleRule::Kind::app) {
            const QStringList names = m_appNames(rule->bundleIDs);
            if (names.isEmpty())
                continue;
            name = names.join(QStringLiteral(", "));
        }
        // The row keeps a reference to the rule, so the rules behind these pointers must outlive
        // the table; the vector holding them may go. The callback copies the id.
        auto* row = new AppStyleRow(
            *rule, name, !shared, m_colors.accent, m_colors.secondary,
            [this, id = rule->id](const std::optional<CleanupStyle>& choice) { choose(choice, id); }, group);
        m_rows.push_back(row);
        layout->addWidget(row);
        layout->addWidget(new HairlineDivider(m_colors.edge, Qt::Horizontal, group));
    }
    // The constructor installed a QVBoxLayout on the table, which makes the cast valid. `this->`
    // is needed because the local `layout` hides the method.
    static_cast<QVBoxLayout*>(this->layout())->addWidget(group);
}

void AppStyleTable::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Picks up overrides stored elsewhere while the table was hidden.
    reloadPicks();
}

void AppStyleTable::reloadPicks()
{
    m_picks = loadAppStyleOverrides(m_defaults);
    showPicks();
}

// An empty choice is passed on as it is and means literal delivery. Reading back after the save
// makes the rows show what is stored, not what was asked for.
void AppStyleTable::choose(const std::optional<CleanupStyle>& choice, const QString& ruleID)
{
    saveAppStyleOverride(choice, ruleID, m_defaults);
    reloadPicks();
}

void AppStyleTable::resetPicks()
{
    m_picks = resetAppStyleOverrides(m_picks, m_defaults);
    showPicks();
}

void AppStyleTable::showPicks()
{
    for (AppStyleRow* row : m_rows)
        row->showPicks(m_picks);
    // Depends on the picks, not the rows, so a loaded pick whose rule has no row still keeps the
    // button visible.
    m_reset->setVisible(!m_picks.empty());
}

} // namespace cantomelle
