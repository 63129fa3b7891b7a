#pragma once

#include "runtime/SharedList.h"
#include "store/CaptureResult.h"

#include <QAbstractListModel>

#include <optional>
#include <unordered_map>
#include <vector>

namespace cantomelle {

// Dictations as list rows, in the order given. A recent row's title is its text on one line
// with the time of day under it; an imported row's title is its text as saved with the day
// under it. Row texts are made when a row is first shown, so that long lists stay cheap.
class CaptureListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum class Rows { recent, imported };
    enum Role { idRole = Qt::UserRole + 1, dayRole, timeRole };

    static inline const QString noSavedText = QStringLiteral("No saved text");
    // Every run of white space as one space, none at the ends; "No saved text" only for an
    // empty text (a text of only spaces has an empty title).
    static QString recentTitle(const QString& text);

    explicit CaptureListModel(Rows rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setEntries(SharedList<CaptureResult> entries);
    void append(const std::vector<CaptureResult>& entries);
    const SharedList<CaptureResult>& entries() const { return m_entries; }
    std::optional<int> rowOf(const QUuid& id) const;

private:
    struct Texts {
        QString title;
        QString day;
        QString time;
    };
    const Texts& textsOf(std::size_t row) const;

    Rows m_rows;
    SharedList<CaptureResult> m_entries;
    // Only the rows shown so far: a long list costs nothing until it is scrolled.
    mutable std::unordered_map<std::size_t, Texts> m_texts;
};

} // namespace cantomelle
