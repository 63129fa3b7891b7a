/*
 * Shows one ask thread and sends the user's edits back to it. Typing goes into the thread's draft,
 * and each `changed` from the thread leads to `refresh`, which sets the widgets from the thread's
 * draft, working flag, failure and entries. The thread therefore holds the conversation, while the
 * box itself remembers only the access level and the id of the newest entry drawn. The signed-out
 * and ready faces are both built once and then switched by visibility.
 */
#include "notes/views/AskBox.h"

#include "notes/views/NotesAIFailure.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

QLabel* mutedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1").arg(studioSecondaryText().name()));
    return label;
}

} // namespace

// `thread` must not be null, since the connections and `refresh` use it at once. The closing
// `refresh` sets the first state, because no signal has arrived yet, and it has to come last as it
// touches widgets from both faces.
AskBox::AskBox(std::shared_ptr<NotesAskThread> thread, NotesAIAccess access, QString scopeLabel,
    NotesAskThread::PickFunction pick, SourceTitle sourceTitle, Open open, QWidget* parent)
    : QWidget(parent), m_thread(std::move(thread)), m_access(access), m_pick(std::move(pick)),
      m_sourceTitle(std::move(sourceTitle)), m_open(std::move(open))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 12);
    column->setSpacing(10);

    m_signedOut = new QWidget(this);
    auto* upsell = new QHBoxLayout(m_signedOut);
    upsell->setContentsMargins(0, 0, 0, 0);
    upsell->setSpacing(10);
    auto* icon = new QLabel(m_signedOut);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("sparkles"), 14, studioAccent(), devicePixelRatioF()));
    upsell->addWidget(icon);
    upsell->addWidget(mutedLabel(QStringLiteral("Sign in to ask Claude about your notes."), m_signedOut), 1);
    auto* account = new QPushButton(QStringLiteral("Open Account"), m_signedOut);
    account->setObjectName(QStringLiteral("notes.ask.upsell"));
    connect(account, &QPushButton::clicked, this, &AskBox::openAccount);
    upsell->addWidget(account);
    column->addWidget(m_signedOut);

    m_ready = new QWidget(this);
    auto* ready = new QVBoxLayout(m_ready);
    ready->setContentsMargins(0, 0, 0, 0);
    ready->setSpacing(10);
    auto* scroll = new QScrollArea(m_ready);
    scroll->setObjectName(QStringLiteral("notes.ask.history"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(180);
    // Made without a parent, because `setWidget` below hands it to the scroll area, which then
    // owns it.
    auto* entries = new QWidget;
    m_entries = new QVBoxLayout(entries);
    m_entries->setContentsMargins(0, 0, 0, 0);
    m_entries->setSpacing(14);
    m_entries->setAlignment(Qt::AlignTop);
    scroll->setWidget(entries);
    m_history = scroll;
    ready->addWidget(scroll);

    auto* input = new QHBoxLayout;
    input->setSpacing(10);
    m_field = new QPlainTextEdit(m_ready);
    m_field->setObjectName(QStringLiteral("notes.ask.field"));
    // Tab goes on to the next control: a tab character here would hold the keyboard in.
    m_field->setTabChangesFocus(true);
    m_field->setPlaceholderText(scopeLabel);
    // Room for three lines plus 20 pixels: a line spacing of 17 gives 71. Longer questions scroll
    // inside the field.
    m_field->setMaximumHeight(m_field->fontMetrics().lineSpacing() * 3 + 20);
    // The filter sees key presses before the field does, which lets Return send the question
    // instead of breaking the line.
    m_field->installEventFilter(this);
    input->addWidget(m_field, 1);
    m_progress = new QProgressBar(m_ready);
    // An empty range makes the bar show a busy animation, as there is no measure of how far a
    // question has come.
    m_progress->setRange(0, 0);
    m_progress->setMaximumWidth(40);
    input->addWidget(m_progress);
    m_send = new PrimaryButton(QStringLiteral("Ask"), false, m_ready);
    m_send->setObjectName(QStringLiteral("notes.ask.send"));
    input->addWidget(m_send);
    ready->addLayout(input);
    m_failure = new NotesAIFailure(m_ready);
    m_failure->setObjectName(QStringLiteral("notes.ask.error"));
    ready->addWidget(m_failure);
    column->addWidget(m_ready);

    // This also runs when `refresh` puts the draft into the field. The comparison there stops the
    // two from calling each other without end.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] { m_thread->setDraft(m_field->toPlainText()); });
    connect(m_send, &QPushButton::clicked, this, &AskBox::ask);
    connect(m_failure, &NotesAIFailure::retry, this, &AskBox::ask);
    connect(m_failure, &NotesAIFailure::openAccount, this, &AskBox::openAccount);
    // A question in flight can keep the thread alive after this box is gone; with `this` as
    // receiver, Qt drops the connection when the box is destroyed.
    connect(m_thread.get(), &NotesAskThread::changed, this, &AskBox::refresh);
    refresh();
}

void AskBox::setAccess(NotesAIAccess access)
{
    m_access = access;
    refresh();
}

void AskBox::ask()
{
    // The thread is handed over as a weak pointer, so a start still waiting in the event loop does
    // not keep it alive. `m_pick` is copied and stays ready for the next question.
    NotesAskThread::askDetached(m_thread, m_pick);
}

bool AskBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Shift is checked: Shift+Return passes on to the field and breaks the line, while
        // Ctrl+Return asks like plain Return. A Return that asks is swallowed even if the thread
        // then ignores the question, so it adds no line break.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            ask();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AskBox::refresh()
{
    const bool ready = m_access == NotesAIAccess::ready;
    m_signedOut->setVisible(!ready);
    m_ready->setVisible(ready);
    // Writing the text back only when it differs matters while typing: `setPlainText` moves the
    // cursor to the start and clears the undo history.
    if (m_field->toPlainText() != m_thread->draft())
        m_field->setPlainText(m_thread->draft());
    m_progress->setVisible(m_thread->working());
    // A draft of spaces alone keeps Ask disabled. Return in the field does not pass through the
    // button, so that path relies on the thread's own checks.
    m_send->setEnabled(!m_thread->working() && !m_thread->draft().trimmed().isEmpty());
    rebuildHistory();
    if (const std::optional<NotesAIError::Kind> failure = m_thread->failure()) {
        m_failure->show(*failure,
            *failure != NotesAIError::Kind::signedOut && *failure != NotesAIError::Kind::signInAgain);
        m_failure->setVisible(true);
    } else {
        m_failure->setVisible(false);
    }
}

// Draws the entries again only if the id of the last one has changed. With A shown and B added,
// the last id goes from A to B and both blocks are made anew; the next call finds B again and
// returns. An entry altered under the same id would not be redrawn. An empty list counts as a null
// id, which matches the initial `m_shownLast` and also clears the old blocks once entries are
// gone.
void AskBox::rebuildHistory()
{
    const std::vector<NotesAskThread::Entry>& entries = m_thread->entries();
    m_history->setVisible(!entries.empty());
    const QUuid last = entries.empty() ? QUuid() : entries.back().id;
    if (last == m_shownLast)
        return;
    // `takeAt` gives up the layout item but not its widget, so each is freed separately.
    // `deleteLater` keeps a source button alive until its click handler has returned, in case that
    // click led here.
    while (QLayoutItem* item = m_entries->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (const NotesAskThread::Entry& entry : entries) {
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("notes.ask.entry"));
        auto* layout = new QVBoxLayout(block);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(5);
        auto* question = new QLabel(entry.question, block);
        QFont bold = question->font();
        bold.setWeight(QFont::DemiBold);
        question->setFont(bold);
        question->setWordWrap(true);
        layout->addWidget(question);
        auto* answer = new QLabel(entry.answer, block);
        answer->setWordWrap(true);
        answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(answer);
        // Without an `open` function the sources row is left out altogether. With one,
        // `m_sourceTitle` must hold a function too, since calling an empty one throws.
        if (m_open && !entry.sources.empty()) {
            auto* sources = new QHBoxLayout;
            sources->setSpacing(6);
            sources->addWidget(mutedLabel(QStringLiteral("From"), block));
            for (const QUuid& id : entry.sources) {
                // The title is looked up when the block is built, so a renamed note keeps its old
                // title here until the next rebuild. A note the lookup does not find reads "A
                // note".
                auto* link = new QPushButton(m_sourceTitle(id).value_or(QStringLiteral("A note")), block);
                link->setObjectName(QStringLiteral("notes.ask.source"));
                link->setFlat(true);
                link->setStyleSheet(QStringLiteral("color: %1; text-align: left;").arg(studioAccent().name()));
                // `id` is captured by value, because the loop's reference points into the thread's
                // entries, which may change before the click.
                connect(link, &QPushButton::clicked, this, [this, id] { m_open(id); });
                sources->addWidget(link);
            }
            sources->addStretch(1);
            layout->addLayout(sources);
        }
        if (entry.shortened)
            layout->addWidget(mutedLabel(QStringLiteral("Long notes were cut to fit."), block));
        m_entries->addWidget(block);
    }
    m_shownLast = last;
}

} // namespace cantomelle
