#pragma once

#include "librarypages/LibraryRow.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace cantomelle {

class LazyRowStack;
class PersonalizeLibrary;

// The right column of the Dictionary and Snippets pages: the count of visible entries, the
// search field and one row per visible entry, built only while on screen.
class LibraryListColumn final : public QWidget {
    Q_OBJECT

public:
    // Rows are about this tall before they are measured.
    static constexpr int estimatedRowHeight = 72;

    LibraryListColumn(PersonalizeLibrary& library, QWidget* parent = nullptr);

    QLabel& count() const { return *m_count; }
    QLineEdit& search() const { return *m_search; }
    QLabel& emptyNote() const { return *m_empty; }
    LazyRowStack& rows() const { return *m_rows; }
    const std::vector<LibraryRow>& visible() const { return m_visible; }

    // Recomputes the visible entries, the count and the rows on screen.
    void refresh();

private:
    QWidget* makeRow(int index, QWidget* parent);

    PersonalizeLibrary& m_library;
    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_empty = nullptr;
    LazyRowStack* m_rows = nullptr;
    std::vector<LibraryRow> m_visible;
    std::optional<QUuid> m_topWord;
    bool m_locked = false;
};

} // namespace cantomelle
