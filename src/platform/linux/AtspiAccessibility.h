#pragma once

#include "platform/Accessibility.h"
#include "platform/AccessibilityTimeoutScale.h"

#include <QString>
#include <QThread>

#include <memory>

typedef struct _AtspiAccessible AtspiAccessible;

namespace cantomelle {

class AtspiFocusSource;
class AtspiFrameSource;
class FrontmostFrame;

// Other applications' interfaces through AT-SPI. "Trusted" means the desktop's
// accessibility bus is enabled. The AT-SPI connection belongs to the client's accessibility
// thread, which runs its main context; every call waits at most the element's messaging
// timeout. An application element's focused element comes from the client's focus source;
// the frame that is active, from its frame source.
class AtspiAccessibilityClient final : public AccessibilityClient {
public:
    AtspiAccessibilityClient();
    ~AtspiAccessibilityClient() override;
    AtspiAccessibilityClient(const AtspiAccessibilityClient&) = delete;
    AtspiAccessibilityClient& operator=(const AtspiAccessibilityClient&) = delete;

    AccessibilityThread& thread() override { return *m_thread; }
    bool isTrusted() override;
    ElementRef applicationElement(qint64 processIdentifier) override;
    // The application whose frame is active, kept on the main thread.
    std::shared_ptr<const FrontmostFrame> frontmostFrame() const { return m_frontmost; }

private:
    std::shared_ptr<FrontmostFrame> m_frontmost;
    std::shared_ptr<AtspiFocusSource> m_focus;
    std::shared_ptr<AtspiFrameSource> m_frames;
    std::shared_ptr<AccessibilityThread> m_thread;
};

// One accessible object; the same element means the same bus name and object path.
class AtspiElement final : public AccessibilityElement {
public:
    // Takes over one reference of `accessible`, which goes back on `thread` when this goes.
    AtspiElement(AtspiAccessible* accessible, QString toolkit, bool isApplication,
                 std::weak_ptr<AccessibilityThread> thread, std::weak_ptr<AtspiFocusSource> focus);
    ~AtspiElement() override;
    AtspiElement(const AtspiElement&) = delete;
    AtspiElement& operator=(const AtspiElement&) = delete;

    void setMessagingTimeout(Seconds timeout) override;
    AccessibilityRead attribute(AccessibilityAttribute attribute) override;
    AccessibilityRead stringForRange(AccessibilityRange range) override;
    AccessibilitySettable isSettable(AccessibilityAttribute attribute) override;
    AccessibilityError setAttribute(AccessibilityAttribute attribute, const AccessibilityValue& value) override;
    std::optional<QStringList> actionNames() override;
    AccessibilityError performAction(const QString& action) override;
    bool isSameElement(const AccessibilityElement& other) const override;

    QString busName() const;
    QString objectPath() const;

private:
    ElementRef wrap(AtspiAccessible* accessible, bool isApplication = false) const;
    void applyTimeout() const;
    AccessibilityRead readAttribute(AccessibilityAttribute attribute);
    AccessibilityRead focusedDescendant();
    AccessibilityRead role();
    AccessibilityRead subrole();
    AccessibilityRead text();
    AccessibilityRead characterCount();
    AccessibilityRead selectedRange();
    AccessibilityRead objectAttribute(const char* name);
    AccessibilityRead documentUrl();
    AccessibilityRead children();
    AccessibilityRead menuBar();
    AccessibilityError replaceSelection(const QString& text);

    AtspiAccessible* m_accessible;
    // The thread it was made on, the connection's, known without holding it.
    QThread* m_home = QThread::currentThread();
    std::weak_ptr<AccessibilityThread> m_thread;
    std::weak_ptr<AtspiFocusSource> m_focus;
    QString m_toolkit;
    bool m_isApplication;
    int m_timeoutMilliseconds = scaledAccessibilityMilliseconds(250);
};

} // namespace cantomelle
