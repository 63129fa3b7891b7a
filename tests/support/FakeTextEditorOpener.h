#pragma once

#include "platform/TextEditorOpener.h"

#include <vector>

namespace cantomelle::test {

// An editor opener that answers what the test set, at once, and keeps the paths it was given.
class FakeTextEditorOpener final : public TextEditorOpener {
public:
    QCoro::Task<TextEditorOpening> open(QString path) override
    {
        opened.push_back(std::move(path));
        co_return answer;
    }

    TextEditorOpening answer { TextEditorOpening::Outcome::opened, QStringLiteral("Mousepad") };
    std::vector<QString> opened;
};

} // namespace cantomelle::test
