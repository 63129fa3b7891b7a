#pragma once

#include <QObject>

class QSocketNotifier;

namespace cantomelle {

// SIGTERM and SIGINT end the program as its Quit command does: through the event loop, so
// that every object is destroyed in order. One per process.
class QuitSignals final : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    static void onSignal(int signal);

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace cantomelle
