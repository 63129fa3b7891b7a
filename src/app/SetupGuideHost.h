#pragma once

#include "setup/views/SetupGuide.h"

#include <QObject>
#include <QPointer>

namespace cantomelle {

class CompositionRoot;
class WorkspaceWindow;
class WorkspaceWindows;

// Shows the guided setup over the front workspace window while the setup model is
// presented, and lets it go once it is not. Main thread only.
class SetupGuideHost final : public QObject {
    Q_OBJECT

public:
    SetupGuideHost(CompositionRoot& root, WorkspaceWindows& windows, QObject* parent = nullptr);
    ~SetupGuideHost() override;

    SetupGuide* guide() const { return m_guide; }

private:
    void follow();
    // The active workspace window, else the first one.
    WorkspaceWindow* frontWindow() const;

    CompositionRoot& m_root;
    QPointer<WorkspaceWindows> m_windows;
    QPointer<SetupGuide> m_guide;
};

} // namespace cantomelle
