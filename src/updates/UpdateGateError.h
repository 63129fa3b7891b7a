#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace cantomelle {

// Why the gate kept an offered update from the user; its text is what the update log writes.
class UpdateGateError : public std::exception {
public:
    virtual QString text() const = 0;
    const char* what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// A folder or file of the check that could not be made or written.
class UpdateFileError final : public UpdateGateError {
public:
    explicit UpdateFileError(QString text) : m_text(std::move(text)) { }
    QString text() const override { return m_text; }

private:
    QString m_text;
};

} // namespace cantomelle
