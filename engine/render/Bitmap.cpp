/*
 * Reads single pixels, checks for a flat image and writes PNG files from an RGBA8 buffer. All of
 * it relies on the buffer holding width * height * 4 bytes with no padding between rows. PNG
 * output has two paths: one encodes in memory and creates a file under a name not yet taken, the
 * other lets stb write straight to the given path.
 */
#include "engine/render/Bitmap.h"

#include <stb_image_write.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

Color Bitmap::Pixel(int x, int y) const {
    // Outside the image the alpha is 0 too, unlike an opaque black pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 0};
    const uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// True when every pixel equals the first, alpha included; an empty bitmap counts as uniform. Each
// pixel's four bytes are compared as one 32-bit value.
bool Bitmap::IsUniform() const {
    if (Empty()) return true;
    const auto* px = reinterpret_cast<const uint32_t*>(rgba.data());
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    return std::all_of(px, px + n, [first = px[0]](uint32_t v) { return v == first; });
}

bool Bitmap::WritePng(const std::string& path, bool newFile) const {
    if (Empty()) {
        Log::Error("Screenshot: nothing to write to '" + path + "' (no frame drawn)");
        return false;
    }
    if (newFile) {
        std::string png;
        stbi_write_png_to_func(
            [](void* context, void* data, int size) {
                static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
            },
            &png, width, height, 4, rgba.data(), width * 4);
        const size_t dot = path.rfind('.');
        // A dot followed by a slash belongs to a directory: "out.d/shot" becomes "out.d/shot-2",
        // while "out/shot.png" becomes "out/shot-2.png".
        const bool hasExtension = dot != std::string::npos && path.find('/', dot) == std::string::npos;
        for (int n = 1; n < 1000; ++n) {
            const std::string name = n == 1 ? path
                                     : hasExtension ? path.substr(0, dot) + "-" + std::to_string(n) + path.substr(dot)
                                                    : path + "-" + std::to_string(n);
            // O_EXCL tests for the name and creates the file in one step, so no other process can
            // slip in between; a link at that name also counts as existing.
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) break;
            size_t done = 0;
            // write() may take only part of the data or be interrupted by a signal, so it goes on
            // from what was done.
            while (done < png.size()) {
                const ssize_t w = ::write(fd, png.data() + done, png.size() - done);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) break;
                done += static_cast<size_t>(w);
            }
            // close() comes first in the test so that it runs whatever the writes did, and its own
            // failure counts. A partial file is then removed.
            const bool ok = ::close(fd) == 0 && done == png.size() && !png.empty();
            if (!ok) {
                ::unlink(name.c_str());
                break;
            }
            Log::Info("Screenshot: wrote " + name);
            return true;
        }
        Log::Error("Screenshot: cannot write '" + path + "': " + std::strerror(errno));
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("Screenshot: cannot write '" + path + "'");
        return false;
    }
    Log::Info("Screenshot: wrote " + path);
    return true;
}

}  // namespace engine
