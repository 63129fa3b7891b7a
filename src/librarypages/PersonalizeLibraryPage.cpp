/*
 * Builds the page widget around one `PersonalizeLibrary`, with an editor column and a list column
 * that are made once and moved between two layouts as the width changes. `arrange()` takes the
 * columns out of the old container, schedules that container for deletion and puts them into a new
 * one, so the column objects survive each switch. The library's two request signals open a
 * confirmation box, whose answers call back into the library.
 */
#include "librarypages/PersonalizeLibraryPage.h"

#include "librarypages/LibraryEditorColumn.h"
#include "librarypages/LibraryListColumn.h"
#include "librarypages/LibraryPageTexts.h"
#include "ui/ConfirmationBox.h"
#include "ui/HairlineDivider.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int widePadding = 28;
constexpr int narrowPadding = 24;
constexpr int narrowSpacing = 28;

// A vertical scroll area on black around `content`, inset by `padding`.
QScrollArea* scrolling(QWidget* content, int padding, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes the content follow the viewport's width, which matters because there is no horizontal
    // bar to scroll with.
    area->setWidgetResizable(true);
    // Needs no parent here, since `setWidget()` takes ownership of it.
    auto* inset = new QWidget;
    inset->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(inset);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(narrowSpacing);
    content->setParent(inset);
    layout->addWidget(content);
    area->setWidget(inset);
    return area;
}

} // namespace

PersonalizeLibraryPage::PersonalizeLibraryPage(
    PersonalizeLibrary::Services services, bool isWord, LibraryDraft& draft, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(isWord ? QStringLiteral("dictionary-page") : QStringLiteral("snippets-page"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // Made before the columns, which are given a reference to it. As a child of the page it is
    // deleted along with the page.
    m_library = new PersonalizeLibrary(std::move(services), isWord, draft, this);
    m_editor = new LibraryEditorColumn(*m_library, this);
    m_list = new LibraryListColumn(*m_library, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_library, &PersonalizeLibrary::discardRequested, this, &PersonalizeLibraryPage::confirmDiscard);
    connect(m_library, &PersonalizeLibrary::deleteRequested, this, &PersonalizeLibraryPage::confirmDelete);
    // `m_twoColumns` starts as false, so a first resize to a narrow width would see no change and
    // arrange nothing. The narrow layout is therefore built here.
    arrange(false);
}

void PersonalizeLibraryPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A width of 900 gives two columns and 899 gives one. The layout is rebuilt just when the
    // width crosses that limit, not at each resize.
    const bool wide = event->size().width() >= twoColumnWidth;
    if (wide != m_twoColumns)
        arrange(wide);
}

QWidget* PersonalizeLibraryPage::takeArrangement()
{
    // Deleting a widget deletes its children, so the columns go back to the page before the old
    // container is dropped. On the first call there is no container yet and null is returned.
    m_editor->setParent(this);
    m_list->setParent(this);
    return std::exchange(m_arrangement, nullptr);
}

void PersonalizeLibraryPage::arrange(bool twoColumns)
{
    // `deleteLater()` leaves the deletion to the event loop, as this can run in the middle of a
    // resize event.
    if (QWidget* old = takeArrangement())
        old->deleteLater();
    m_twoColumns = twoColumns;
    if (twoColumns) {
        m_arrangement = new QWidget(this);
        auto* row = new QHBoxLayout(m_arrangement);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        QScrollArea* editor = scrolling(m_editor, widePadding, m_arrangement);
        // The editor keeps a fixed width, and the stretch of 1 given to the list below hands it
        // all the remaining space.
        editor->setFixedWidth(LibraryEditorColumn::wideWidth);
        row->addWidget(editor);
        row->addWidget(new HairlineDivider(m_arrangement, Qt::Vertical));
        row->addWidget(scrolling(m_list, widePadding, m_arrangement), 1);
    } else {
        // Has no parent yet; `scrolling()` moves it into the inset of its scroll area.
        auto* column = new QWidget;
        auto* stack = new QVBoxLayout(column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(narrowSpacing);
        m_editor->setParent(column);
        stack->addWidget(m_editor);
        stack->addWidget(new HairlineDivider(column));
        m_list->setParent(column);
        stack->addWidget(m_list);
        m_arrangement = scrolling(column, narrowPadding, this);
    }
    // Changing a widget's parent hides it, so both columns must be shown again after the move.
    m_editor->show();
    m_list->show();
    layout()->addWidget(m_arrangement);
}

void PersonalizeLibraryPage::confirm(const QString& title, const QString& message, const QString& yes,
    void (PersonalizeLibrary::*onYes)(), const QString& no, void (PersonalizeLibrary::*onNo)())
{
    // A request made while a box is open opens no second one. The `QPointer` turns null once the
    // box is destroyed, which lets the next one through.
    if (m_confirmation)
        return;
    // Turns a member function of the library into a callback that does nothing once the library is
    // gone.
    auto answer = [library = QPointer(m_library)](void (PersonalizeLibrary::*action)()) {
        return [library, action] {
            if (library)
                (library->*action)();
        };
    };
    m_confirmation = openConfirmation(this, title, message, yes, answer(onYes), no, answer(onNo));
}

void PersonalizeLibraryPage::confirmDiscard()
{
    // Either button ends in a library call that clears the parked edit and the discard flag, so no
    // answered question stays pending.
    confirm(LibraryPageSentences::discardTitle, LibraryPageSentences::discardMessage,
        LibraryPageSentences::discardChanges, &PersonalizeLibrary::discardDraft, LibraryPageSentences::keepEditing,
        &PersonalizeLibrary::keepEditing);
}

void PersonalizeLibraryPage::confirmDelete()
{
    confirm(LibraryPageSentences::deleteTitle, LibraryPageSentences::deleteMessage, LibraryPageSentences::remove,
        &PersonalizeLibrary::deleteEntry, LibraryPageSentences::keepEntry, &PersonalizeLibrary::keepEntry);
}

} // namespace cantomelle
