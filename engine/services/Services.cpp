/*
 * Settles the data directory first, then builds the preference and save stores on it and loads
 * localization tables if there is a content directory. Of() finds the runtime's module or adds
 * one.
 */
#include "engine/services/Services.h"

#include "engine/core/Runtime.h"
#include "engine/services/DataDirectory.h"

namespace engine {

Services::Services(std::filesystem::path dataDirectory, std::filesystem::path contentDirectory)
    : _content(std::move(contentDirectory)) {
    if (!dataDirectory.empty()) _application.SetDataDirectory(dataDirectory);
    // Read back rather than taken from the argument, which may be empty.
    const std::filesystem::path data = _application.DataDirectory();
    _prefs = std::make_unique<engine::PreferenceStore>(data);
    _saves = std::make_unique<engine::SaveGame>(data);
    if (!_content.empty()) _localization.LoadDirectory(_content / "localization");
}

Services::~Services() = default;

Services& Services::Of(Runtime& runtime) {
    if (Services* s = runtime.GetModule<Services>()) return *s;
    return *runtime.AddModule<Services>(std::filesystem::path(), std::filesystem::path());
}

}  // namespace engine
