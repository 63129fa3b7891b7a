#pragma once

#include <glib-object.h>

#include <memory>

namespace cantomelle {

struct GObjectUnref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};

// Owns one reference of a GObject.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference that a call handed us (transfer full).
template <class T>
GObjectPtr<T> adoptObject(T* object)
{
    return GObjectPtr<T>(object);
}

// Adds a reference of our own to a borrowed object (transfer none).
template <class T>
GObjectPtr<T> refObject(T* object)
{
    return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

// A shared reference, for objects that outlive one call (clients, the registry).
template <class T>
std::shared_ptr<T> shareObject(GObjectPtr<T> object)
{
    return std::shared_ptr<T>(object.release(), GObjectUnref{});
}

} // namespace cantomelle
