/*
 * Shows the library's visible entries as a searchable list. Typing in the search field goes to
 * setQuery(), and the library's listChanged runs refresh(), which copies the visible rows, the top
 * word and the lock into members. It then hands the row ids to the LazyRowStack as keys, and the
 * stack calls makeRow() with an index into that copy. Row actions go directly to the library.
 */
#include "librarypages/LibraryListColumn.h"

#include "librarypages/LibraryEntryRow.h"
#include "librarypages/LibraryPageTexts.h"
#include "librarypages/PersonalizeLibrary.h"
#include "ui/LazyRowStack.h"
#include "ui/LoadingState.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioField.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int headerSpacing = 18;
constexpr int emptyPadding = 24;

} // namespace

LibraryListColumn::LibraryListColumn(PersonalizeLibrary& library, QWidget* parent) : QWidget(parent), m_library(library)
{
    setObjectName(QStringLiteral("library-list"));
    const LibraryPageTexts& texts = LibraryPageTexts::of(library.isWord());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->addWidget(plainLabel(texts.listTitle, StudioFont::sized(16, QFont::DemiBold), this));
    header->addStretch();
    m_count = plainLabel(QString(), StudioFont::sized(13), this);
    m_count->setObjectName(QStringLiteral("library-count"));
    m_count->setWordWrap(false);
    setTextColor(m_count, studioSecondaryText());
    header->addWidget(m_count);
    layout->addLayout(header);
    layout->addSpacing(headerSpacing);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("library-search"));
    m_search->setPlaceholderText(texts.searchPlaceholder);
    m_search->setClearButtonEnabled(true);
    setStudioFieldStyle(m_search,
        QStringLiteral("QLineEdit { background: %1; color: white; border: 1px solid %2; border-radius: 6px; "
                       "padding: 5px 8px; }")
            .arg(studioFieldBackground().name(), studioHairline().name(QColor::HexArgb)));
    // Set before the connection below, so restoring the query does not call setQuery().
    m_search->setText(library.query());
    connect(m_search, &QLineEdit::textChanged, &library, &PersonalizeLibrary::setQuery);
    layout->addWidget(m_search);
    layout->addSpacing(headerSpacing);

    m_rows = new LazyRowStack(
        [this](int index, QWidget* parent) { return makeRow(index, parent); }, estimatedRowHeight, this);
    layout->addWidget(m_rows);
    m_empty = plainLabel(QString(), StudioFont::sized(13), this);
    m_empty->setObjectName(QStringLiteral("library-empty"));
    m_empty->setContentsMargins(0, emptyPadding, 0, emptyPadding);
    setTextColor(m_empty, studioSecondaryText());
    layout->addWidget(m_empty);
    layout->addStretch();

    connect(&library, &PersonalizeLibrary::listChanged, this, &LibraryListColumn::refresh);
    // listChanged reports later changes; this call shows what the library already holds.
    refresh();
}

void LibraryListColumn::refresh()
{
    // The members are replaced before setRows() at the end, because makeRow() reads them when the
    // stack asks for a row.
    m_visible = m_library.visibleRows();
    m_topWord = m_library.isWord() ? m_library.topWord() : std::nullopt;
    m_locked = m_library.changesLocked();
    const bool loaded = m_library.listLoaded();
    // The locale groups the digits: 1234 entries read "1,234" in US English. Until the list has
    // loaded the loading title stands here, as a zero would look like an empty library.
    m_count->setText(loaded ? QLocale().toString(qint64(m_visible.size())) : LoadingState::title);
    // Three reasons for an empty list: still loading, nothing stored, or no match for the query.
    // The text is set even when rows exist, and the note is then hidden.
    if (!loaded)
        m_empty->setText(LoadingState::title);
    else
        m_empty->setText(
            m_library.query().isEmpty() ? LibraryPageSentences::emptyLibrary : LibraryPageSentences::noMatch);
    m_empty->setVisible(m_visible.empty());
    std::vector<QString> keys;
    keys.reserve(m_visible.size());
    // Keys come from the entry's id, not its position, so an entry keeps its key when it moves.
    for (const LibraryRow& row : m_visible)
        keys.push_back(row.id.toString(QUuid::WithoutBraces));
    m_rows->setRows(std::move(keys));
}

QWidget* LibraryListColumn::makeRow(int index, QWidget* parent)
{
    // A copy, because the edit action captures the row and must not depend on m_visible, which the
    // next refresh() replaces. The index is unchecked and must lie within the current m_visible.
    const LibraryRow row = m_visible[std::size_t(index)];
    LibraryEntryRow::Actions actions;
    actions.edit = [library = &m_library, row] { library->beginEdit(row); };
    // Snippets and learned hints get no callback here, and so no menu entry.
    if (m_library.isWord() && !row.learnedHint) {
        actions.moveToTop = [library = &m_library, id = row.id] { library->moveToTop(id); };
        // The word already on top cannot be moved there again. An empty m_topWord differs from any
        // id, so without a top word the lock alone decides.
        actions.moveToTopEnabled = !m_locked && m_topWord != row.id;
    }
    actions.remove = [library = &m_library, id = row.id] { library->requestDelete(id); };
    // Asked when the row is built, whereas m_locked dates from the last refresh().
    actions.locked = m_library.working();
    return new LibraryEntryRow(row, std::move(actions), parent);
}

} // namespace cantomelle
