#pragma once

#include <QByteArray>

namespace cantomelle {

// A temporary file's name in an open folder, removed when it goes unless the rename took it.
class TemporaryName {
public:
    TemporaryName(int folder, QByteArray name) : m_folder(folder), m_name(std::move(name)) {}
    ~TemporaryName();
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;

    const char* name() const { return m_name.constData(); }
    void renamed() { m_renamed = true; }

private:
    int m_folder;
    QByteArray m_name;
    bool m_renamed = false;
};

} // namespace cantomelle
