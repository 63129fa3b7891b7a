#pragma once

namespace cantomelle {

class LibraryStore;
class Recorder;
class StudioSettingsGroup;

// The settings card that holds the history controls.
StudioSettingsGroup* historySettingsGroup(LibraryStore& store, Recorder& recorder);

} // namespace cantomelle
