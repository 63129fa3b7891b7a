/*
 * Switches between two pages: a scrolled list of speaker turns, and a plain editor for a note that
 * has none. show() stores the note in m_note, and turnRow builds rows from that copy when the row
 * stack asks for them, so the copy has to be current before the stack gets its keys. Typing and
 * renaming update the copy and then send the whole note out through `changed`.
 */
#include "notes/views/NoteTranscriptView.h"

#include "notes/TranscriptTimestamp.h"
#include "notes/views/NoteTextArea.h"
#include "notes/views/SpeakerRenameDialog.h"
#include "ui/LazyRowStack.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int turnSpacing = 18;
constexpr int maximumTurnWidth = 680;

QLabel* muted(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(StudioFont::caption), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

// Absent turns and an empty list are treated alike; both lead to the editor.
bool hasTurns(const SavedNote& note)
{
    return note.turns && !note.turns->empty();
}

} // namespace

NoteTranscriptView::NoteTranscriptView(QWidget* parent)
    : QStackedWidget(parent), m_scroll(new QScrollArea(this)),
      m_rows(new LazyRowStack([this](int index, QWidget* rowParent) { return turnRow(index, rowParent); }, 60)),
      m_body(new NoteTextArea(QStringLiteral("No recording on this note. Paste or type a transcript here."),
          QStringLiteral("note.transcript"), this))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    // The rows bring their own spacing as a bottom margin, so the column adds none.
    column->setSpacing(0);
    m_rows->setParent(content);
    column->addWidget(m_rows);
    auto* notices = new QWidget(content);
    auto* noticeColumn = new QVBoxLayout(notices);
    noticeColumn->setContentsMargins(0, 0, 0, 0);
    noticeColumn->setSpacing(turnSpacing);
    // Kept in a member because show() hides or shows this notice for each note; the audio notice
    // below it stays.
    m_bestGuess = muted(bestGuessNotice, notices);
    noticeColumn->addWidget(m_bestGuess);
    noticeColumn->addWidget(muted(audioNotice, notices));
    column->addWidget(notices);
    column->addStretch(1);
    m_scroll->setObjectName(QStringLiteral("note.transcript"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    addWidget(m_scroll);
    addWidget(m_body);
    connect(m_body, &NoteTextArea::edited, this, [this](const QString& text) {
        // The copy is updated before the signal, so a listener gets the full note with the new
        // text. If it passes that note back to show(), the editor finds equal text and keeps the
        // cursor in place.
        m_note.body = text;
        Q_EMIT changed(m_note);
    });
}

void NoteTranscriptView::show(const SavedNote& note)
{
    // The comparison has to come before m_note is overwritten. The row count covers a list that
    // has not been filled yet, even if the turns match.
    const bool rebuild = note.turns != m_note.turns || m_rows->rowCount() == 0;
    m_note = note;
    if (!hasTurns(note)) {
        m_body->show(note.body);
        setCurrentWidget(m_body);
        return;
    }
    setCurrentWidget(m_scroll);
    const auto& turns = *note.turns;
    // The notice appears only if at least one turn from this source carries a speaker.
    m_bestGuess->setVisible(std::any_of(turns.begin(), turns.end(),
        [](const NoteTurn& turn) { return turn.source == QLatin1String("meetingApp") && turn.speaker; }));
    if (!rebuild)
        return;
    std::vector<QString> keys;
    keys.reserve(turns.size());
    // The position keeps keys distinct when a speaker returns, as in "0:A" and "2:A", and the
    // label makes a rename change the keys of that speaker's turns.
    for (std::size_t index = 0; index < turns.size(); ++index)
        keys.push_back(QString::number(index) + QLatin1Char(':') + turns[index].speakerLabel());
    m_rows->setRows(std::move(keys));
}

// Builds the row of one turn from m_note, which must hold turns at that point; at() throws if the
// index is beyond them.
QWidget* NoteTranscriptView::turnRow(int index, QWidget* parent)
{
    const NoteTurn& turn = m_note.turns->at(std::size_t(index));
    auto* row = new QWidget(parent);
    row->setMaximumWidth(maximumTurnWidth);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, turnSpacing);
    column->setSpacing(4);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    const QString label = turn.speakerLabel();
    const QFont nameFont = StudioFont::sized(12, QFont::DemiBold);
    // Only a turn with a stored, non-empty speaker gets a button for renaming. Others show their
    // label as plain text.
    if (turn.speaker && !turn.speaker->isEmpty()) {
        auto* name = new QPushButton(label, row);
        name->setObjectName(QStringLiteral("note.speaker"));
        name->setFlat(true);
        name->setFont(nameFont);
        name->setCursor(Qt::PointingHandCursor);
        name->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
                                .arg(studioAccent().name()));
        name->setToolTip(QStringLiteral("Rename ") + label + QStringLiteral(" in this note"));
        name->setAccessibleName(label + QStringLiteral(". Rename"));
        // The stored name is captured by copy, since the note behind `turn` may be replaced before
        // the click. It is the stored name rather than the label that renameSpeaker is given.
        connect(name, &QPushButton::clicked, this, [this, stored = *turn.speaker] { openRename(stored); });
        heading->addWidget(name);
    } else {
        QLabel* name = plainLabel(label, nameFont, row);
        name->setWordWrap(false);
        setTextColor(name, studioAccent());
        heading->addWidget(name);
    }
    QLabel* time = plainLabel(transcriptTimestamp(turn.start), StudioFont::sized(11), row);
    time->setWordWrap(false);
    setTextColor(time, studioSecondaryText());
    heading->addWidget(time);
    heading->addStretch(1);
    column->addLayout(heading);
    QLabel* text = plainLabel(turn.text, StudioFont::sized(15), row);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(text);
    return row;
}

void NoteTranscriptView::openRename(const QString& name)
{
    // One sheet at a time: the QPointer turns null when the dialog is destroyed, and until then
    // further calls do nothing.
    if (m_sheet)
        return;
    m_sheet = new SpeakerRenameDialog(name, m_note.speakerNameSuggestions(name),
        [this, name](const QString& replacement) {
            // The rename is done on a copy so that show() can see the turns differ from m_note.
            // Renaming m_note itself would make them equal and leave the old names on screen.
            SavedNote renamed = m_note;
            if (renamed.renameSpeaker(name, replacement)) {
                // show() stores the renamed note in m_note, which is why it runs before the signal
                // that sends m_note.
                show(renamed);
                Q_EMIT changed(m_note);
            }
        },
        this);
    m_sheet->open();
}

} // namespace cantomelle
