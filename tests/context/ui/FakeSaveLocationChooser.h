#pragma once

#include "ui/SaveLocationChooser.h"

#include <QString>

#include <optional>

namespace cantomelle::test {

// Answers every save panel at once with `path` (none: as if cancelled) and notes what it asked.
class FakeSaveLocationChooser final : public SaveLocationChooser {
public:
    std::optional<QString> path;
    QString suggestedName;
    QString nameFilter;
    int panels = 0;

    void chooseSaveLocation(QWidget*, const QString& suggested, const QString& filter, Chosen chosen) override
    {
        ++panels;
        suggestedName = suggested;
        nameFilter = filter;
        chosen(path);
    }
};

} // namespace cantomelle::test
