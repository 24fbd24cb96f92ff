// SoundLibrary: the game's sound clips by name, loaded from a content folder.
//
// Get("door_open") loads <directory>/door_open.wav, or .ogg when there is no
// .wav, decodes it once and hands out the same clip from then on. A clip that
// cannot be found or decoded is reported once, as one error naming the clip
// and the paths tried; the lookup returns null, now and on later calls.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/audio/SoundClip.h"

namespace engine {

class SoundLibrary {
public:
    // `directory`: the folder holding the sound files (content/sounds). Empty
    // means DefaultDirectory().
    explicit SoundLibrary(std::string directory = "");

    // The sounds folder of the game's content (ContentDirectory::Find: the
    // $SHUTIN_CONTENT_DIR override, else found beside the executable); when
    // there is none, content/sounds relative to the working directory.
    static std::string DefaultDirectory();

    const std::string& Directory() const { return _directory; }

    // The clip called `name`, loading it on first use; null (with one logged
    // error) when it is missing or cannot be decoded. `wantedBy`, when given,
    // is added to that error (e.g. the scene object and field asking).
    SoundClipPtr Get(const std::string& name, const std::string& wantedBy = "");
    // Whether the clip is loaded (or was added) already; does not load.
    bool IsLoaded(const std::string& name) const;
    // Adds (or replaces) a clip made in code under its own name.
    void Add(SoundClipPtr clip);
    // Number of clips held.
    size_t Count() const;

    // The library that clip names in scene files are loaded from (see
    // SoundClipField.h): that of the latest AudioSystem still alive (each
    // one registers its library while it exists); without any, a
    // process-wide library reading DefaultDirectory().
    static SoundLibrary& Shared();
    // Registers / unregisters a library as a candidate for Shared(); the one
    // registered last wins. AudioSystem does this for its own library.
    static void AddShared(SoundLibrary& library);
    static void RemoveShared(SoundLibrary& library);

private:
    std::string _directory;
    std::unordered_map<std::string, SoundClipPtr> _clips;  // null entry: failed before
};

}  // namespace engine
