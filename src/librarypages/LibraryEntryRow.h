#pragma once

#include "librarypages/LibraryRow.h"

#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;

namespace cantomelle {

// One entry of the Dictionary or Snippets list: its two forms, "Edit", and a menu with
// "Move to top" (dictionary words only) and "Delete"; a hairline below.
class LibraryEntryRow final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> edit;
        // Absent: the menu has no "Move to top".
        std::function<void()> moveToTop;
        bool moveToTopEnabled = false;
        std::function<void()> remove;
        // While another change of the page runs.
        bool locked = false;
    };

    LibraryEntryRow(const LibraryRow& row, Actions actions, QWidget* parent = nullptr);

    QPushButton& editButton() const { return *m_edit; }
    QToolButton& actionsButton() const { return *m_actions; }
    QAction* moveToTopAction() const { return m_moveToTop; }
    QAction& deleteAction() const { return *m_delete; }
    QString secondLine() const;

private:
    QLabel* m_second = nullptr;
    QPushButton* m_edit = nullptr;
    QToolButton* m_actions = nullptr;
    QAction* m_moveToTop = nullptr;
    QAction* m_delete = nullptr;
};

} // namespace cantomelle
