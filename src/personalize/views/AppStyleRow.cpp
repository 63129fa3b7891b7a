/*
 * Builds one table row and keeps its picker and badge in step with the overrides it is given. A
 * choice by the user goes out through the `chose` callback and is not recorded here; the owner is
 * expected to answer with showPicks, which updates the shown index, description and badge.
 */
#include "personalize/views/AppStyleRow.h"

#include "personalize/AppStyleRule.h"
#include "ui/PlainLabel.h"
#include "ui/StudioFont.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace cantomelle {

// The rule is kept by reference, so it must outlive the row.
AppStyleRow::AppStyleRow(const AppStyleRule& rule, const QString& name, bool showNote, const QColor& accent,
    const QColor& secondary, std::function<void(const AppStyleChoice&)> chose, QWidget* parent)
    : QWidget(parent), m_rule(rule), m_options(AppStyleChoices::options(rule))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    QLabel* nameLabel = plainLabel(name, StudioFont::sized(13, QFont::Medium), this);
    nameLabel->setWordWrap(false);
    title->addWidget(nameLabel);
    m_badge = plainLabel(QStringLiteral("Your pick"), StudioFont::sized(11, QFont::Medium), this);
    m_badge->setWordWrap(false);
    setTextColor(m_badge, accent);
    title->addWidget(m_badge);
    title->addStretch();
    texts->addLayout(title);
    if (showNote && rule.note) {
        QLabel* note = plainLabel(*rule.note, StudioFont::sized(11), this);
        setTextColor(note, secondary);
        texts->addWidget(note);
    }
    layout->addLayout(texts, 1);
    layout->addSpacing(8);

    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("cleanup.appStyle.") + rule.id);
    m_picker->setAccessibleName(name + QStringLiteral(" style"));
    // Items go in in the order of m_options, so a picker index is also an index into that list.
    for (const AppStyleChoices::Option& option : m_options)
        m_picker->addItem(option.label);
    m_picker->setMaximumWidth(pickerWidth);
    // activated comes only from user action, not from setCurrentIndex, and it also fires when the
    // current item is picked again, hence the test against m_shown.
    connect(m_picker, &QComboBox::activated, this, [this, chose = std::move(chose)](int index) {
        const AppStyleChoice choice = m_options[std::size_t(index)].choice;
        // Choosing what is shown already changes nothing.
        if (index != m_shown)
            chose(choice);
    });
    layout->addWidget(m_picker, 0, Qt::AlignRight | Qt::AlignVCenter);
}

void AppStyleRow::showPicks(const AppStyleOverrides& picks)
{
    const AppStyleChoice choice = AppStyleChoices::current(m_rule, picks);
    // Position in m_options of the choice in force. On a literal rule without a pick, the empty
    // choice matches the first option and gives index 0.
    const auto found = std::find_if(m_options.begin(), m_options.end(),
        [&](const AppStyleChoices::Option& option) { return option.choice == choice; });
    const int index = int(found - m_options.begin());
    {
        // Keeps listeners on the combo box from taking this update for a change by the user.
        const QSignalBlocker quiet(m_picker);
        m_picker->setCurrentIndex(index);
    }
    m_shown = index;
    m_picker->setAccessibleDescription(AppStyleChoices::label(choice));
    // The badge follows the presence of an entry, so a stored pick equal to the automatic choice
    // shows it too.
    m_badge->setVisible(picks.contains(m_rule.id));
}

bool AppStyleRow::badgeShown() const
{
    // isVisible would answer false while a parent is off screen; isHidden tells the row's own
    // setting.
    return !m_badge->isHidden();
}

} // namespace cantomelle
