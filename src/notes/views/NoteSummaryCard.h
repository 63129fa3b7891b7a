#pragma once

#include "store/NoteSummary.h"

#include <QWidget>

namespace cantomelle {

// One summary as a card: its text, a divider, and the next steps with their owners.
class NoteSummaryCard final : public QWidget {
    Q_OBJECT

public:
    explicit NoteSummaryCard(const NoteSummary& summary, QWidget* parent = nullptr);
};

} // namespace cantomelle
