/*
 * Collects a new speaker name and hands it to the caller's callback, leaving the change to the
 * note to that callback. There are two routes: typed text goes through commit(), which cleans and
 * checks it, while an offered name is passed on directly by its button. Both call the callback
 * first and then accept the dialog; Cancel closes it without calling the callback.
 */
#include "notes/views/SpeakerRenameDialog.h"

#include "store/NoteText.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cantomelle {

SpeakerRenameDialog::SpeakerRenameDialog(const QString& current, const std::vector<QString>& offered,
                                         std::function<void(const QString& name)> rename, QWidget* parent)
    : QDialog(parent), m_current(current), m_renameTo(std::move(rename)), m_name(new QLineEdit(this)),
      m_rename(new PrimaryButton(QStringLiteral("Rename"), false, this))
{
    setObjectName(QStringLiteral("note.speaker.sheet"));
    setWindowTitle(QStringLiteral("Rename ") + current);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(420);
    if (parent)
        setPalette(parent->window()->palette());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    QLabel* heading = plainLabel(QStringLiteral("Rename ") + current, StudioFont::sized(17, QFont::DemiBold), this);
    heading->setAccessibleName(heading->text());
    column->addWidget(heading);
    QLabel* explanation = plainLabel(QStringLiteral("Every part of this note said by ") + current
            + QStringLiteral(" gets the new name."),
        StudioFont::sized(StudioFont::callout), this);
    setTextColor(explanation, studioSecondaryText());
    column->addWidget(explanation);
    m_name->setObjectName(QStringLiteral("note.speaker.name"));
    m_name->setPlaceholderText(QStringLiteral("Name"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    // Return is wired to commit() directly, so it arrives there even while the Rename button is
    // disabled.
    connect(m_name, &QLineEdit::returnPressed, this, &SpeakerRenameDialog::commit);
    column->addWidget(m_name);
    // With no names to offer, the caption and the strip are left out altogether.
    if (!offered.empty()) {
        QLabel* caption = plainLabel(QStringLiteral("From this meeting"), StudioFont::sized(StudioFont::caption), this);
        setTextColor(caption, studioSecondaryText());
        column->addWidget(caption);
        auto* strip = new QScrollArea(this);
        strip->setFrameShape(QFrame::NoFrame);
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setWidgetResizable(true);
        auto* names = new QWidget(strip);
        auto* row = new QHBoxLayout(names);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        for (const QString& name : offered) {
            auto* pick = new QPushButton(name, names);
            pick->setObjectName(QStringLiteral("note.speaker.offer"));
            // Push buttons in a QDialog are auto-default unless told otherwise, and Return in the
            // name field could then click an offered name.
            pick->setAutoDefault(false);
            // The name is captured by value, because the loop variable refers into the caller's
            // vector, which need not outlive the constructor.
            connect(pick, &QPushButton::clicked, this, [this, name] {
                m_renameTo(name);
                accept();
            });
            row->addWidget(pick);
        }
        row->addStretch(1);
        strip->setWidget(names);
        // Measured after the buttons are in the row. A scroll area does not shrink to its content
        // by itself, so without this the strip would claim more height than one row needs.
        strip->setFixedHeight(names->sizeHint().height());
        column->addWidget(strip);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("note.speaker.cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_rename->setObjectName(QStringLiteral("note.speaker.rename"));
    // The field starts empty and textChanged has not fired yet, so the starting state is set by
    // hand.
    m_rename->setEnabled(false);
    connect(m_rename, &QPushButton::clicked, this, &SpeakerRenameDialog::commit);
    buttons->addWidget(m_rename);
    column->addLayout(buttons);
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        const QString cleaned = cleanedName();
        // The same test as in commit(). If the speaker is called "Speaker 1", typing exactly that
        // keeps the button disabled, and "Speaker 12" enables it.
        m_rename->setEnabled(!cleaned.isEmpty() && cleaned != m_current);
    });
}

QString SpeakerRenameDialog::cleanedName() const
{
    // Both the button state and the delivered name use this result, so what is checked is also
    // what is passed on.
    return oneLinePreview(m_name->text());
}

void SpeakerRenameDialog::commit()
{
    const QString cleaned = cleanedName();
    // Repeated here because Return bypasses the button; the dialog then simply stays open for more
    // typing.
    if (cleaned.isEmpty() || cleaned == m_current)
        return;
    m_renameTo(cleaned);
    accept();
}

} // namespace cantomelle
