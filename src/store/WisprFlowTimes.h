#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace cantomelle {

// The times Wispr Flow's database stores, as numbers of seconds or milliseconds since 1970
// or as text in one of eight date forms. ICU's formats are not safe to share between
// threads, so each read makes one set of its own.
class WisprFlowTimes {
public:
    WisprFlowTimes();
    ~WisprFlowTimes();
    WisprFlowTimes(const WisprFlowTimes&) = delete;
    WisprFlowTimes& operator=(const WisprFlowTimes&) = delete;

    // Seconds since 2001-01-01 00:00:00 UTC; none for text that reads as no time.
    std::optional<double> parse(const QString& text) const;

private:
    struct Formats;
    std::unique_ptr<Formats> m_formats;
};

} // namespace cantomelle
