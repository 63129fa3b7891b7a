#pragma once

#include "shareextension/ApplicationOpener.h"

#include <QObject>

namespace cantomelle {

// Opens the running application through its single-instance socket. With none running it
// starts `cantomelle` (the one beside this program, else the one on PATH) and keeps trying
// every 100 ms for 10 s; the link counts as opened only when the application answers within
// 5 s of receiving it.
class InstanceOpener final : public QObject, public ApplicationOpener {
    Q_OBJECT

public:
    using QObject::QObject;

    void open(const QUrl& url, std::function<void(bool opened)> done) override;

    // The application to start: beside `helperFolder`, else on PATH; empty when there is none.
    static QString applicationProgram(const QString& helperFolder);

private:
    void startApplication();
};

} // namespace cantomelle
