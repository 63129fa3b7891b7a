#pragma once

#include "platform/Accessibility.h"

#include <glib.h>

namespace cantomelle {

// The error a libatspi call hands back, freed with it, as the accessibility code's result.
struct GErrorHolder {
    GError* error = nullptr;

    GErrorHolder() = default;
    ~GErrorHolder()
    {
        if (error)
            g_error_free(error);
    }
    GErrorHolder(const GErrorHolder&) = delete;
    GErrorHolder& operator=(const GErrorHolder&) = delete;

    GError** out() { return &error; }
    AccessibilityError code() const;
};

} // namespace cantomelle
