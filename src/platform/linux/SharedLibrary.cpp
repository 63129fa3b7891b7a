#include "platform/linux/SharedLibrary.h"

#include "runtime/Logging.h"

#include <QString>

#include <dlfcn.h>

namespace cantomelle {

namespace {

// The loader's words name the library and the symbol already.
std::string loaderError(const std::string& missing)
{
    const char* error = ::dlerror();
    return error ? error : missing + ": not found";
}

} // namespace

SharedLibrary::SharedLibrary(const char* soname) : m_soname(soname)
{
    // Its own references resolved now, so that a dependency of another version fails here and
    // not at a call; its symbols stay out of the process's global scope.
    m_handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw SharedLibraryError(loaderError(m_soname));
}

void* SharedLibrary::symbol(const char* name) const
{
    ::dlerror();
    void* address = ::dlsym(m_handle, name);
    if (!address)
        throw SharedLibraryError(loaderError(m_soname + ": " + name));
    return address;
}

void logLibrariesUnavailable(const char* feature, const SharedLibraryError& error)
{
    qCWarning(lcNotes()).noquote() << QStringLiteral("Libraries unavailable feature=%1 error=%2")
                                          .arg(QString::fromUtf8(feature), QString::fromStdString(error.message));
}

} // namespace cantomelle
