#pragma once

#include <QUrl>

#include <functional>

namespace cantomelle {

// Hands the application a link and tells, on the main thread, whether it took it.
class ApplicationOpener {
public:
    virtual ~ApplicationOpener() = default;
    virtual void open(const QUrl& url, std::function<void(bool opened)> done) = 0;
};

} // namespace cantomelle
