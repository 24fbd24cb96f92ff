// A fresh, empty folder of a test's own under the temporary directory,
// removed when it goes.
//
// The name comes from mkdtemp, so neither a test running beside it nor a
// leftover of an earlier run whose process had the same id can share it (a
// stale prefs.json found that way once changed a test's restored volume).
// Declare it before the host that writes into it: members are destroyed in
// reverse order, so the host's last writes at shutdown (preferences and
// analytics flushed) land before the folder is removed and none is left.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class ScratchDir {
public:
    explicit ScratchDir(const std::string& what) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("shutin-" + what + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder from '" + pattern + "'");
        _path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    operator const std::filesystem::path&() const { return _path; }

private:
    std::filesystem::path _path;
};
