#pragma once

#include "notes/NoteGroups.h"
#include "store/SavedNote.h"

#include <QAbstractListModel>
#include <QUuid>

#include <optional>
#include <vector>

namespace cantomelle {

// The saved notes of the list: a heading row for each date group, then one row per note of
// the group. Rows keep copies of what they show, so the library may change under them.
class NotesListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        headingRole = Qt::UserRole + 1,
        idRole,
        previewRole,
        dateRole,
        recordedRole,
        summarizedRole,
        selectedRole,
    };

    explicit NotesListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setGroups(const std::vector<NoteGroup>& groups);
    // The stored note whose row is highlighted; none highlights no row.
    void setSelected(std::optional<QUuid> id);
    int noteCount() const;
    std::optional<QUuid> idAt(int row) const;
    std::optional<int> rowOf(const QUuid& id) const;

    // The preview line: the summary's text when there is a summary, else the thoughts when
    // there are any, else the body; shown as stored.
    static QString preview(const SavedNote& note);

private:
    struct Row {
        bool heading = false;
        QString title;
        QUuid id;
        QString preview;
        double updatedAt = 0;
        bool recorded = false;
        bool summarized = false;
    };

    std::vector<Row> m_rows;
    std::optional<QUuid> m_selected;
};

} // namespace cantomelle
