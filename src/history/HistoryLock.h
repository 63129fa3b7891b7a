#pragma once

namespace cantomelle {

class LibraryStore;
class Recorder;

// History changes wait while a dictation records or finishes, and while the store runs a
// long operation; the views test it when they render and again when an action starts.
bool historyChangesLocked(const LibraryStore& store, const Recorder& recorder);

} // namespace cantomelle
