#pragma once

#include <exception>
#include <optional>
#include <string>

namespace cantomelle {

// A library or one of its functions that the loader could not give: its own words.
struct SharedLibraryError : std::exception {
    explicit SharedLibraryError(std::string message) : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }
    std::string message;
};

// A shared library opened by soname when a feature first needs it, so that what it pulls in
// costs memory and launch time only then. Never closed: its functions stay valid for the life
// of the process, and a GObject library cannot unregister its types.
class SharedLibrary {
public:
    // Throws SharedLibraryError.
    explicit SharedLibrary(const char* soname);

    // Points `function` at the library's `name` (searched in what the library pulled in too);
    // throws SharedLibraryError.
    template <class F>
    void bind(F*& function, const char* name) const
    {
        function = reinterpret_cast<F*>(symbol(name));
    }

private:
    void* symbol(const char* name) const;

    std::string m_soname;
    void* m_handle = nullptr;
};

// Logs once that the libraries of `feature` are unavailable, in the loader's words.
void logLibrariesUnavailable(const char* feature, const SharedLibraryError& error);

// The table of functions that `bind` fills from its libraries, or nothing (logged) when one of
// them or of their functions does not load.
template <class Table>
std::optional<Table> loadFunctions(Table (*bind)(), const char* feature)
{
    try {
        return bind();
    } catch (const SharedLibraryError& error) {
        logLibrariesUnavailable(feature, error);
        return std::nullopt;
    }
}

} // namespace cantomelle
