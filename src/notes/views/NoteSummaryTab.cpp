/*
 * Shows the state of a note's summary by replacing the whole content each time the note or access
 * is set or the controller reports a change. rebuild() picks the state in a fixed order: signed
 * out, then a running request, then the stored summary or the prompt, with a failure added
 * beneath. addPrompt and addSummary append to m_column, so they depend on rebuild() having just
 * created it. Buttons are wired to the tab's own signals, which lets them be thrown away with the
 * content.
 */
#include "notes/views/NoteSummaryTab.h"

#include "notes/ai/NoteSummaryController.h"
#include "notes/views/NoteSummaryCard.h"
#include "notes/views/NotesAIFailure.h"
#include "notes/views/NotesAIUpsell.h"
#include "runtime/ReferenceDate.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

using PhaseKind = NoteSummaryController::Phase::Kind;

QLabel* mutedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1").arg(studioSecondaryText().name()));
    return label;
}

// Trying again is offered except for the two sign-in errors, which a repeated request would not
// cure.
bool offersRetry(NotesAIError::Kind error)
{
    return error != NotesAIError::Kind::signedOut && error != NotesAIError::Kind::signInAgain;
}

} // namespace

NoteSummaryTab::NoteSummaryTab(std::shared_ptr<NoteSummaryController> controller, NotesAIAccess access, QWidget* parent)
    : QScrollArea(parent), m_controller(std::move(controller)), m_access(access)
{
    setObjectName(QStringLiteral("note.summary.tab"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The connection goes through the member because the parameter has been moved from and is
    // empty by now.
    connect(m_controller.get(), &NoteSummaryController::changed, this, &NoteSummaryTab::rebuild);
    // This first build works on a default-constructed note; setNote replaces it and builds again.
    rebuild();
}

bool NoteSummaryTab::hasText(const SavedNote& note)
{
    // Trimming the joined text means that spaces and line breaks alone count as no text, in either
    // part or both.
    return !(note.thoughts + note.transcriptText()).trimmed().isEmpty();
}

void NoteSummaryTab::setNote(const SavedNote& note)
{
    m_note = note;
    rebuild();
}

void NoteSummaryTab::setAccess(NotesAIAccess access)
{
    m_access = access;
    rebuild();
}

// takeWidget gives up ownership of the old content, so its deletion can wait for the event loop.
// Leaving the old widget in place would have setWidget delete it at once.
void NoteSummaryTab::rebuild()
{
    // A button of the old content may be the one whose signal got here.
    if (QWidget* old = takeWidget())
        old->deleteLater();
    // From here m_content and m_column refer to the new content. Pointers to the old widgets must
    // not be kept across a rebuild.
    m_content = new QWidget;
    m_content->setMaximumWidth(720);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(18);
    m_column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // QScrollArea needs the layout to be in place before setWidget, or the content would not
    // become visible. It also takes ownership of the content.
    setWidget(m_content);

    // This comes before all else, so a signed-out user does not see even a stored summary.
    if (m_access == NotesAIAccess::signedOut) {
        auto* upsell = new NotesAIUpsell(QStringLiteral("Summaries and next steps"),
            QStringLiteral("Sign in to get a short summary and the next steps for any note."),
            QStringLiteral("Open Account"), m_content);
        connect(upsell, &NotesAIUpsell::triggered, this, &NoteSummaryTab::openAccount);
        m_column->addWidget(upsell);
        return;
    }
    const NoteSummaryController::Phase phase = m_controller->phase();
    // While a request runs, its progress row replaces the summary and the buttons, so this tab
    // offers no way to start a second one.
    if (phase.kind == PhaseKind::working) {
        auto* row = new QWidget(m_content);
        row->setObjectName(QStringLiteral("note.summary.working"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        auto* spinner = new QProgressBar(row);
        // An empty range from 0 to 0 makes the bar a busy indicator without a percentage.
        spinner->setRange(0, 0);
        spinner->setMaximumWidth(60);
        layout->addWidget(spinner);
        layout->addWidget(mutedLabel(QStringLiteral("Summarizing with Claude\u2026"), row));
        m_column->addWidget(row);
        return;
    }
    if (m_note.summary)
        addSummary(*m_note.summary);
    else
        addPrompt();
    // The failure goes below what was added above, so a stored summary stays readable when making
    // a new one fails. It needs both the failed phase and an error to describe.
    if (phase.kind == PhaseKind::failed && phase.error) {
        auto* failure = new NotesAIFailure(m_content);
        failure->setObjectName(QStringLiteral("note.summary.error"));
        failure->show(*phase.error, offersRetry(*phase.error));
        connect(failure, &NotesAIFailure::retry, this, &NoteSummaryTab::summarize);
        connect(failure, &NotesAIFailure::openAccount, this, &NoteSummaryTab::openAccount);
        m_column->addWidget(failure);
    }
}

void NoteSummaryTab::addPrompt()
{
    auto* block = new QWidget(m_content);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* icon = new QLabel(block);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("sparkles"), 22, studioAccent(), devicePixelRatioF()));
    layout->addWidget(icon);
    auto* heading = new QLabel(QStringLiteral("A short summary and the next steps"), block);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(mutedLabel(QStringLiteral("Claude reads this note\u2019s text, never its audio. Names are added to "
                                                "a step only when the note names them."),
        block));
    auto* button = new PrimaryButton(QStringLiteral("Summarize"), false, block);
    button->setSymbol(QStringLiteral("sparkles"));
    button->setObjectName(QStringLiteral("note.summarize"));
    // The button is disabled for a note without text, and the line added below it tells the user
    // why.
    button->setEnabled(hasText(m_note));
    connect(button, &QPushButton::clicked, this, &NoteSummaryTab::summarize);
    layout->addWidget(button, 0, Qt::AlignLeft);
    if (!hasText(m_note))
        layout->addWidget(mutedLabel(QStringLiteral("Record or type something first."), block));
    m_column->addWidget(block);
}

// Adds the card and, under it, a footer with its origin at the left and the button for a new
// summary at the right.
void NoteSummaryTab::addSummary(const NoteSummary& summary)
{
    m_column->addWidget(new NoteSummaryCard(summary, m_content));
    auto* footer = new QHBoxLayout;
    footer->addWidget(mutedLabel(QStringLiteral("Made by Claude \u00b7 ")
            + ReferenceDate::format(summary.createdAt, QStringLiteral("yMMMdjmm")),
        m_content));
    footer->addStretch(1);
    auto* regenerate = new QPushButton(QStringLiteral("Regenerate"), m_content);
    regenerate->setObjectName(QStringLiteral("note.summary.regenerate"));
    regenerate->setToolTip(
        QStringLiteral("Make a new summary from the note as it is now. Counts toward today\u2019s allowance."));
    // The text may have been removed since the summary was made. The old summary then stays, but
    // no new one can be asked for.
    regenerate->setEnabled(hasText(m_note));
    connect(regenerate, &QPushButton::clicked, this, &NoteSummaryTab::summarize);
    footer->addWidget(regenerate);
    // The footer has no parent until it is added here, when the column takes ownership of it.
    m_column->addLayout(footer);
}

} // namespace cantomelle
