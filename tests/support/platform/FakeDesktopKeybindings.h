#pragma once

#include "platform/DesktopKeybindings.h"

#include <QList>
#include <QStringList>

namespace cantomelle::test {

// Answers every add with `answer` and keeps what was asked.
class FakeDesktopKeybindings final : public DesktopKeybindings {
public:
    QCoro::Task<Result> add(QString name, QString accelerator, QString command) override
    {
        asked.append(QStringList { name, accelerator, command });
        co_return answer;
    }

    Result answer { Outcome::added, {} };
    QList<QStringList> asked;
};

} // namespace cantomelle::test
