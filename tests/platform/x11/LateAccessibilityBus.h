#pragma once

#include <QDBusVirtualObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace cantomelle::test {

// A session bus of its own for one application, where the accessibility bus is not offered
// until the test says: Qt's bridge waits for org.a11y.Bus to appear, so the application's
// window can activate before its accessibility registers. Once offered, the bus found here
// leads to the session's own accessibility bus. Until then the display's AT_SPI_BUS property,
// which Qt would connect by, is taken away. The bus daemon ends with this object.
class LateAccessibilityBus final : public QDBusVirtualObject {
public:
    LateAccessibilityBus() = default;
    ~LateAccessibilityBus() override;

    // Starts the bus daemon, waits for its address and takes the display's property away.
    bool start();
    // The environment an application started on this bus is given.
    QProcessEnvironment environment() const;
    // Offers the session's accessibility bus to the applications on this one.
    bool offer();

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    QTemporaryDir m_directory;
    QProcess m_daemon;
    QString m_address;
    QString m_accessibilityAddress;
    // The display's property while it is taken away.
    QByteArray m_displayProperty;
};

} // namespace cantomelle::test
