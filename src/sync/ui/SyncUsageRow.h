#pragma once

#include <QString>
#include <QWidget>

namespace cantomelle {

// One measured part of the account's storage: its title and size on one line, or the size under
// the title when the width does not hold both, and the item count below. Screen readers hear it
// as one element.
class SyncUsageRow final : public QWidget {
    Q_OBJECT

public:
    SyncUsageRow(const QString& title, qint64 bytes, qint64 items, QWidget* parent = nullptr);

    // Decimal units, as file sizes are given: "5 bytes", "1.2 kB".
    static QString sizeText(qint64 bytes);
    // "1 item", else the grouped count and " items".
    static QString itemsText(qint64 items);

    // Whether the title and the size stand side by side at the row's width.
    bool sideBySide() const;
};

} // namespace cantomelle
