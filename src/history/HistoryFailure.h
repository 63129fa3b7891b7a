#pragma once

#include <QString>

#include <exception>

namespace cantomelle {

class LibraryStore;

// What a failed history change shows: the store's own history sentence when it set one,
// else the sentence of the error itself.
QString historyFailureMessage(const LibraryStore& store, const std::exception_ptr& error);

} // namespace cantomelle
