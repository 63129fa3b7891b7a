#pragma once

#include "librarypages/PersonalizeLibrary.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace cantomelle {

class LibraryEditorColumn;
class LibraryListColumn;

// The Dictionary page (`isWord`) or the Snippets page over the workspace's draft for it. From
// 900 pixels wide the editor and the list sit side by side, each scrolling on its own;
// narrower, one scroll area holds the editor above the list.
class PersonalizeLibraryPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int twoColumnWidth = 900;

    PersonalizeLibraryPage(
        PersonalizeLibrary::Services services, bool isWord, LibraryDraft& draft, QWidget* parent = nullptr);

    PersonalizeLibrary& library() const { return *m_library; }
    LibraryEditorColumn& editor() const { return *m_editor; }
    LibraryListColumn& list() const { return *m_list; }
    bool twoColumns() const { return m_twoColumns; }
    // The confirmation shown now, if any.
    QMessageBox* confirmation() const { return m_confirmation; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool twoColumns);
    QWidget* takeArrangement();
    // Asks over the page; the answers reach the page's library while it lasts.
    void confirm(const QString& title, const QString& message, const QString& yes, void (PersonalizeLibrary::*onYes)(),
        const QString& no, void (PersonalizeLibrary::*onNo)());
    void confirmDiscard();
    void confirmDelete();

    PersonalizeLibrary* m_library = nullptr;
    LibraryEditorColumn* m_editor = nullptr;
    LibraryListColumn* m_list = nullptr;
    QWidget* m_arrangement = nullptr;
    bool m_twoColumns = false;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace cantomelle
