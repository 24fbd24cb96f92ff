/*
 * Builds the preference store and the save store on one data directory and ties preference
 * flushing to the runtime's events. End of frame writes only when due, while pausing writes at
 * once. Of() finds the module or adds it on first use.
 */
#include "engine/services/Services.h"

#include "engine/core/Runtime.h"
#include "engine/services/DataDirectory.h"

namespace engine {

Services::Services(std::filesystem::path dataDirectory, std::filesystem::path contentDirectory, bool memoryOnly)
    : _content(std::move(contentDirectory)) {
    if (memoryOnly)
        _application.SetMemoryOnly();
    else if (!dataDirectory.empty())
        _application.SetDataDirectory(dataDirectory);
    // Read back only after the choice above, so both stores get the directory the application
    // settled on. memoryOnly wins over a given dataDirectory.
    const std::filesystem::path data = _application.DataDirectory();
    _prefs = std::make_unique<engine::PreferenceStore>(data);
    _saves = std::make_unique<engine::SaveGame>(data);
    if (!_content.empty()) _localization.LoadDirectory(_content / "localization");
}

Services::~Services() = default;

void Services::OnEndOfFrame(Runtime& /*runtime*/) { _prefs->FlushIfDue(); }

void Services::OnApplicationPause(Runtime& /*runtime*/, bool paused) {
    // A paused application may be killed without another word.
    if (paused) _prefs->Flush();
}

Services& Services::Of(Runtime& runtime) {
    if (Services* s = runtime.GetModule<Services>()) return *s;
    return *runtime.AddModule<Services>(std::filesystem::path(), std::filesystem::path());
}

}  // namespace engine
