#pragma once

#include <QWidget>

namespace cantomelle {

class IdentityEntrance;

// The product's identity at the top of the unfolded sidebar: the mark, then the wordmark,
// which makes its entrance each time the row is shown. One accessible element, "Cantomelle".
class WorkspaceIdentity final : public QWidget {
    Q_OBJECT

public:
    static inline const QString name = QStringLiteral("Cantomelle");

    WorkspaceIdentity(double motionDuration, bool reduceMotion, QWidget* parent = nullptr);

    IdentityEntrance& entrance() { return *m_entrance; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    IdentityEntrance* m_entrance = nullptr;
    double m_duration = 0;
    bool m_reduceMotion = false;
};

} // namespace cantomelle
