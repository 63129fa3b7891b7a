/*
 * Builds the editing column over a PersonalizeLibrary and keeps the two in step. What the user
 * types or switches goes straight to the library, which holds the state; the widgets keep none of
 * their own. In return the library's draftReplaced runs showDraft(), which writes the field texts,
 * and its changed runs refresh(), which sets the buttons, the badge and the switches. isWord()
 * decides at construction which widgets exist, so the pointers of the other page stay null and are
 * checked before use.
 */
#include "librarypages/LibraryEditorColumn.h"

#include "librarypages/LibraryPageTexts.h"
#include "librarypages/PersonalizeLibrary.h"
#include "librarypages/WisprWordsImport.h"
#include "personalize/views/CorrectionLearningControl.h"
#include "store/WisprFlowReader.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/StudioField.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int sectionSpacing = 20;
constexpr int formSpacing = 9;
constexpr int expansionHeight = 130;
const QColor orange(255, 149, 0);

// The type name becomes the style sheet's selector, so it must be the Qt class of the field or the
// rule does not match. With "QLineEdit" and 12 the sheet starts "QLineEdit {" and ends "padding:
// 12px; }".
void styleField(QWidget* field, const char* type, int padding)
{
    setStudioFieldStyle(field,
        QStringLiteral("%1 { background: %2; color: white; border: none; border-radius: 8px; padding: %3px; }")
            .arg(QLatin1String(type), studioFieldBackground().name(), QString::number(padding)));
}

QLineEdit* lineField(const QString& name, const QString& placeholder, const QString& accessibleName, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(accessibleName);
    styleField(field, "QLineEdit", 12);
    return field;
}

QLabel* formLabel(const QString& text, QWidget* parent)
{
    QFont font = StudioFont::sized(10, QFont::DemiBold);
    // Absolute spacing adds 1.5 pixels between letters, whatever the font size.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QLabel* label = plainLabel(text, font, parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

QLabel* secondaryCaption(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(StudioFont::caption), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

} // namespace

// The library is held by reference and must outlive the column.
LibraryEditorColumn::LibraryEditorColumn(PersonalizeLibrary& library, QWidget* parent)
    : QWidget(parent), m_library(library)
{
    setObjectName(QStringLiteral("library-editor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(sectionSpacing);
    layout->addWidget(makeHeading());
    layout->addWidget(makeForm());
    layout->addWidget(makeButtons());
    layout->addWidget(secondaryCaption(LibraryPageSentences::draftsStay, this));
    // On the Snippets page the three learning pointers stay null together, which is why refresh()
    // tests just m_learning for all of them.
    if (library.isWord())
        layout->addWidget(makeLearning());
    // Takes up the spare height, so the sections stay together at the top.
    layout->addStretch();

    // Connected after the widgets are built, because both slots use m_first or m_primary without a
    // check.
    connect(&library, &PersonalizeLibrary::changed, this, &LibraryEditorColumn::refresh);
    connect(&library, &PersonalizeLibrary::draftReplaced, this, &LibraryEditorColumn::showDraft);
    // The signals report later changes alone; these two calls bring in the draft and state the
    // library already has, such as an edit begun before the page was left.
    showDraft();
    refresh();
}

QWidget* LibraryEditorColumn::makeHeading()
{
    const LibraryPageTexts& texts = LibraryPageTexts::of(m_library.isWord());
    auto* heading = new QWidget(this);
    auto* layout = new QVBoxLayout(heading);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel* title = plainLabel(texts.title, StudioFont::sized(27, QFont::DemiBold), heading);
    title->setObjectName(QStringLiteral("library-title"));
    layout->addWidget(title);
    QLabel* subtitle = plainLabel(texts.subtitle, StudioFont::sized(13), heading);
    setTextColor(subtitle, studioSecondaryText());
    layout->addWidget(subtitle);
    return heading;
}

QWidget* LibraryEditorColumn::makeForm()
{
    const LibraryPageTexts& texts = LibraryPageTexts::of(m_library.isWord());
    auto* form = new QWidget(this);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(formSpacing);
    layout->addWidget(formLabel(texts.firstLabel, form));
    m_first = lineField(QStringLiteral("library-first"), texts.firstPlaceholder, texts.firstAccessibleName, form);
    // textEdited is emitted for the user's typing but not for setText(), so showDraft() can fill
    // the field without the text coming back through setFirst().
    connect(m_first, &QLineEdit::textEdited, &m_library, &PersonalizeLibrary::setFirst);
    layout->addWidget(m_first);

    auto* arrow = new QLabel(form);
    arrow->setPixmap(Symbols::pixmap(QStringLiteral("arrow.down"), 14, studioAccent(), devicePixelRatioF()));
    arrow->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(arrow);

    layout->addWidget(formLabel(texts.secondLabel, form));
    // One of the two second fields is created and the other stays null. Both use the object name
    // library-second, so a lookup by that name works on either page.
    if (m_library.isWord()) {
        m_secondLine
            = lineField(QStringLiteral("library-second"), texts.secondPlaceholder, texts.secondAccessibleName, form);
        connect(m_secondLine, &QLineEdit::textEdited, &m_library, &PersonalizeLibrary::setSecond);
        layout->addWidget(m_secondLine);
    } else {
        m_expansion = new QPlainTextEdit(form);
        m_expansion->setObjectName(QStringLiteral("library-second"));
        // Tab goes on to the next control: a tab character here would hold the keyboard in.
        m_expansion->setTabChangesFocus(true);
        m_expansion->setAccessibleName(texts.secondAccessibleName);
        m_expansion->setFont(StudioFont::sized(14));
        // A long expansion scrolls inside the field instead of pushing the buttons down.
        m_expansion->setFixedHeight(expansionHeight);
        styleField(m_expansion, "QPlainTextEdit", 8);
        // QPlainTextEdit has no textEdited; textChanged also fires when code sets the text, so
        // showDraft() has to block it. The signal carries no text, hence the lambda that reads it.
        connect(m_expansion, &QPlainTextEdit::textChanged, this,
            [this] { m_library.setSecond(m_expansion->toPlainText()); });
        layout->addWidget(m_expansion);
    }
    return form;
}

QWidget* LibraryEditorColumn::makeButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label is a starting value: refresh() switches it between adding and saving changes.
    m_primary = new PrimaryButton(LibraryPageTexts::of(m_library.isWord()).addButton, false, row);
    m_primary->setObjectName(QStringLiteral("library-save"));
    connect(m_primary, &QPushButton::clicked, &m_library, &PersonalizeLibrary::save);
    layout->addWidget(m_primary, 0, Qt::AlignVCenter);
    m_cancel = new QPushButton(LibraryPageSentences::cancel, row);
    m_cancel->setObjectName(QStringLiteral("library-cancel"));
    connect(m_cancel, &QPushButton::clicked, &m_library, &PersonalizeLibrary::cancelDraft);
    layout->addWidget(m_cancel, 0, Qt::AlignVCenter);

    // The check and its word share one container, so refresh() shows or hides them with a single
    // call.
    m_saved = new QWidget(row);
    m_saved->setObjectName(QStringLiteral("library-saved"));
    auto* badge = new QHBoxLayout(m_saved);
    badge->setContentsMargins(0, 0, 0, 0);
    badge->setSpacing(4);
    auto* check = new QLabel(m_saved);
    check->setPixmap(Symbols::pixmap(QStringLiteral("checkmark"), 12, studioAccent(), devicePixelRatioF()));
    badge->addWidget(check);
    QLabel* text = plainLabel(LibraryPageSentences::saved, StudioFont::sized(StudioFont::caption), m_saved);
    text->setWordWrap(false);
    setTextColor(text, studioAccent());
    badge->addWidget(text);
    // The check is a bare pixmap, so the container carries the name for assistive technology.
    m_saved->setAccessibleName(LibraryPageSentences::saved);
    layout->addWidget(m_saved, 0, Qt::AlignVCenter);
    layout->addStretch();
    return row;
}

QWidget* LibraryEditorColumn::makeLearning()
{
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(sectionSpacing);
    layout->addWidget(new HairlineDivider(section));
    // The callback may capture this because the control is a descendant of the column and is
    // destroyed with it.
    m_learning = new CorrectionLearningControl([this](bool on) { m_library.setLearning(on); }, section);
    layout->addWidget(m_learning);
    // Starts empty; refresh() fills it in and hides it while there is no error.
    m_learningError = plainLabel(QString(), StudioFont::sized(StudioFont::caption), section);
    m_learningError->setObjectName(QStringLiteral("learning-error"));
    setTextColor(m_learningError, orange);
    layout->addWidget(m_learningError);
    m_nearMatch = new QCheckBox(LibraryPageSentences::nearMatch, section);
    m_nearMatch->setObjectName(QStringLiteral("near-match-control"));
    // toggled also fires when code changes the box, so refresh() blocks it while it copies the
    // library's value.
    connect(m_nearMatch, &QCheckBox::toggled, &m_library, &PersonalizeLibrary::setNearMatch);
    layout->addWidget(m_nearMatch);
    layout->addWidget(secondaryCaption(LibraryPageSentences::nearMatchCaption, section));
    // The import gets the library's store itself and not the PersonalizeLibrary.
    layout->addWidget(new WisprWordsImport(m_library.store(), WisprFlowReader::standardLocation(), section));
    return section;
}

// Writes the draft into the fields, touching a field just when its text differs. Setting even an
// equal text would move the cursor and clear the undo history while the user is typing.
void LibraryEditorColumn::showDraft()
{
    const RuleDraft& draft = m_library.draft();
    if (m_first->text() != draft.first)
        m_first->setText(draft.first);
    if (m_secondLine && m_secondLine->text() != draft.second)
        m_secondLine->setText(draft.second);
    if (m_expansion && m_expansion->toPlainText() != draft.second) {
        // Without the blocker setPlainText() would emit textChanged and send the text back through
        // setSecond() as though it had been typed. The text document is a separate object whose
        // signals still run, so the view updates.
        const QSignalBlocker quiet(m_expansion);
        m_expansion->setPlainText(draft.second);
    }
}

// Leaves the text fields alone, so it can run after each change of the library without disturbing
// what is being typed.
void LibraryEditorColumn::refresh()
{
    const RuleDraft& draft = m_library.draft();
    m_primary->setText(
        draft.editing ? LibraryPageSentences::saveChanges : LibraryPageTexts::of(m_library.isWord()).addButton);
    m_primary->setEnabled(m_library.saveEnabled());
    // Cancel is there as long as the draft has something to discard.
    m_cancel->setVisible(draft.hasContent());
    m_saved->setVisible(m_library.saved());
    if (m_learning) {
        m_learning->setLearning(m_library.learning());
        const std::optional<QString> error = m_library.learningError();
        // No error gives an empty text and a hidden line, so an old message does not linger.
        m_learningError->setText(error.value_or(QString()));
        m_learningError->setVisible(error.has_value());
        // Lasts to the end of this block: setChecked() would otherwise emit toggled and call
        // setNearMatch() with the value just read from the library.
        const QSignalBlocker quiet(m_nearMatch);
        m_nearMatch->setChecked(m_library.nearMatch());
    }
}

} // namespace cantomelle
