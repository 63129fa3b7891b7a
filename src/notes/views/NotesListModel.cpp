#include "notes/views/NotesListModel.h"

#include "runtime/ReferenceDate.h"

namespace cantomelle {

NotesListModel::NotesListModel(QObject* parent) : QAbstractListModel(parent)
{
}

QString NotesListModel::preview(const SavedNote& note)
{
    if (note.summary)
        return note.summary->text;
    return note.thoughts.isEmpty() ? note.body : note.thoughts;
}

int NotesListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NotesListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case headingRole:
        return row.heading;
    case idRole:
        return row.heading ? QVariant() : QVariant(row.id);
    case previewRole:
        return row.preview;
    case dateRole:
        return row.heading ? QString() : ReferenceDate::format(row.updatedAt, QStringLiteral("yMMMd"));
    case recordedRole:
        return row.recorded;
    case summarizedRole:
        return row.summarized;
    case selectedRole:
        return !row.heading && m_selected == row.id;
    default:
        return {};
    }
}

Qt::ItemFlags NotesListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() >= int(m_rows.size()))
        return Qt::NoItemFlags;
    return m_rows[std::size_t(index.row())].heading ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void NotesListModel::setGroups(const std::vector<NoteGroup>& groups)
{
    beginResetModel();
    m_rows.clear();
    for (const NoteGroup& group : groups) {
        m_rows.push_back(Row { .heading = true, .title = group.title });
        for (const SavedNote* note : group.notes) {
            m_rows.push_back(Row {
                .heading = false,
                .title = note->displayTitle(),
                .id = note->id,
                .preview = preview(*note),
                .updatedAt = note->updatedAt,
                .recorded = note->turns.has_value(),
                .summarized = note->summary.has_value(),
            });
        }
    }
    endResetModel();
}

void NotesListModel::setSelected(std::optional<QUuid> id)
{
    if (std::exchange(m_selected, id) == id || m_rows.empty())
        return;
    Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), { selectedRole });
}

int NotesListModel::noteCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) { return !row.heading; }));
}

std::optional<QUuid> NotesListModel::idAt(int row) const
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[std::size_t(row)].heading)
        return std::nullopt;
    return m_rows[std::size_t(row)].id;
}

std::optional<int> NotesListModel::rowOf(const QUuid& id) const
{
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (!m_rows[row].heading && m_rows[row].id == id)
            return int(row);
    }
    return std::nullopt;
}

} // namespace cantomelle
