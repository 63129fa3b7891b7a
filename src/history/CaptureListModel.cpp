/*
 * Serves dictation entries to a list and formats their titles and dates on demand. Reads of title,
 * day or time go through textsOf, which builds a row's strings once and keeps them under the row
 * number. Replacing the entries drops those strings, while appending keeps them, because rows
 * already present keep their numbers.
 */
#include "history/CaptureListModel.h"

#include "history/HistoryDateStamp.h"
#include "runtime/ReferenceDate.h"


namespace cantomelle {

QString CaptureListModel::recentTitle(const QString& text)
{
    if (text.isEmpty())
        return noSavedText;
    return text.simplified();
}

CaptureListModel::CaptureListModel(Rows rows, QObject* parent) : QAbstractListModel(parent), m_rows(rows) { }

int CaptureListModel::rowCount(const QModelIndex& parent) const
{
    // Entries have no children, so only the invalid root index has rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CaptureListModel::data(const QModelIndex& index, int role) const
{
    // Foreign and out-of-range indexes end here, which keeps the unchecked m_entries[row] below
    // within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const std::size_t row = std::size_t(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return textsOf(row).title;
    case idRole:
        return m_entries[row].id;
    case dayRole:
        return textsOf(row).day;
    case timeRole:
        return textsOf(row).time;
    default:
        return {};
    }
}

void CaptureListModel::setEntries(SharedList<CaptureResult> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    // The texts are keyed by row number alone; kept over a reset they would show the old entries'
    // titles.
    m_texts.clear();
    endResetModel();
}

void CaptureListModel::append(const std::vector<CaptureResult>& entries)
{
    if (entries.empty())
        return;
    const int first = int(m_entries.size());
    // Both ends are inclusive: 50 entries added to 100 announce rows 100 to 149. An empty batch
    // would put the last row before the first, hence the early return.
    beginInsertRows({}, first, first + int(entries.size()) - 1);
    for (const CaptureResult& entry : entries)
        m_entries.push_back(entry);
    endInsertRows();
}

std::optional<int> CaptureListModel::rowOf(const QUuid& id) const
{
    for (std::size_t row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].id == id)
            return int(row);
    }
    return std::nullopt;
}

const CaptureListModel::Texts& CaptureListModel::textsOf(std::size_t row) const
{
    // The returned reference stays valid while other rows are added to the map, and ends when
    // setEntries clears it.
    if (const auto made = m_texts.find(row); made != m_texts.end())
        return made->second;
    const CaptureResult& entry = m_entries[row];
    if (m_rows == Rows::imported)
        return m_texts[row] = Texts { entry.text.isEmpty() ? noSavedText : entry.text.toString(),
                   ReferenceDate::format(entry.createdAt, QStringLiteral("yMMMd")), QString() };
    return m_texts[row] = Texts { recentTitle(entry.text.toString()), HistoryDateStamp::dayText(entry.createdAt),
               HistoryDateStamp::timeText(entry.createdAt) };
}

} // namespace cantomelle
