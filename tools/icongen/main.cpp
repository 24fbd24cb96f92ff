// icongen: the game's icon. `--draw` paints the one source image (a shut
// door with light under it, on a dark tile); the other form scales that
// image to the hicolor theme's sizes for installing.
//   icongen --draw OUT.png                 (the source: packaging/shut-in.png)
//   icongen SOURCE.png OUTDIR              (OUTDIR/<n>x<n>/apps/shut-in.png)
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSource = 512;
// Ascending order matters: Scale stops at the first size larger than its source, so a 256-pixel
// source yields every size up to 256 and skips 512.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

struct Rgba {
    float r, g, b, a;
};

// Alpha is blended like the colour channels, and t is not clamped, so callers keep it within 0 to
// 1.
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Half-open on both axes, so rectangles that share an edge never both claim a point on it.
bool Inside(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

// The colour at (u, v) in [0, 1]^2, v downwards.
Rgba Paint(float u, float v) {
    // The tile: a rounded square, night blue darkening to the bottom.
    const float r = 0.16f;
    // The nearest point of the inner square; farther than r from it lies outside the rounded
    // corner. At (0, 0) that point is (0.16, 0.16), about 0.226 away, so the pixel is transparent.
    const float cx = std::clamp(u, r, 1 - r), cy = std::clamp(v, r, 1 - r);
    if (std::hypot(u - cx, v - cy) > r) return {0, 0, 0, 0};
    Rgba c = Mix({0.10f, 0.12f, 0.20f, 1}, {0.02f, 0.02f, 0.05f, 1}, v);
    // Light from under the door fans out on the floor.
    const float floorY = 0.80f;
    if (v > floorY) {
        // Half-width of the fan: 0.17 at the floor line, growing to 0.61 at the bottom edge. The
        // blend below fades to nothing both at the fan's sides and at v = 1.
        const float spread = (v - floorY) * 2.2f + 0.17f;
        const float d = std::fabs(u - 0.5f) / spread;
        if (d < 1) c = Mix(c, {0.95f, 0.70f, 0.30f, 1}, (1 - d) * (1 - (v - floorY) / 0.2f) * 0.8f);
    }
    // The frame, the door leaf, the gap under it.
    if (Inside(u, v, 0.28f, 0.16f, 0.72f, floorY)) c = {0.30f, 0.20f, 0.13f, 1};
    // Later shapes paint over earlier ones. The leaf stops 0.025 above the floor, and that strip
    // is filled with light last.
    if (Inside(u, v, 0.32f, 0.20f, 0.68f, floorY - 0.025f)) {
        c = Mix({0.45f, 0.30f, 0.18f, 1}, {0.26f, 0.16f, 0.10f, 1}, (u - 0.32f) / 0.36f);
        // Two sunken panels.
        if (Inside(u, v, 0.37f, 0.25f, 0.63f, 0.45f) || Inside(u, v, 0.37f, 0.50f, 0.63f, 0.72f))
            c = Mix(c, {0.10f, 0.06f, 0.04f, 1}, 0.35f);
        // The knob.
        if (std::hypot(u - 0.62f, v - 0.49f) < 0.022f) c = {0.85f, 0.72f, 0.40f, 1};
    }
    if (Inside(u, v, 0.32f, floorY - 0.025f, 0.68f, floorY)) c = {1.0f, 0.85f, 0.50f, 1};
    return c;
}

bool Draw(const std::string& out) {
    constexpr int kSamples = 4;  // per axis, for smooth edges
    std::vector<unsigned char> px(size_t(kSource) * kSource * 4);
    for (int y = 0; y < kSource; ++y) {
        for (int x = 0; x < kSource; ++x) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Rgba c = Paint((x + (sx + 0.5f) / kSamples) / kSource, (y + (sy + 0.5f) / kSamples) / kSource);
                    // Colours are weighted by alpha so that transparent black samples do not
                    // darken the rounded corners. With 4 of 16 samples opaque, the colour is still
                    // the average of those 4, while alpha becomes 64.
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            }
            unsigned char* p = &px[(size_t(y) * kSource + x) * 4];
            const float a = sum.a;
            p[0] = (unsigned char)std::lround(a > 0 ? std::clamp(sum.r / a, 0.0f, 1.0f) * 255 : 0);
            p[1] = (unsigned char)std::lround(a > 0 ? std::clamp(sum.g / a, 0.0f, 1.0f) * 255 : 0);
            p[2] = (unsigned char)std::lround(a > 0 ? std::clamp(sum.b / a, 0.0f, 1.0f) * 255 : 0);
            p[3] = (unsigned char)std::lround(a / (kSamples * kSamples) * 255);
        }
    }
    if (!stbi_write_png(out.c_str(), kSource, kSource, 4, px.data(), kSource * 4)) {
        std::fprintf(stderr, "icongen: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

bool Scale(const std::string& source, const std::filesystem::path& outDir) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels gives RGBA whatever the file holds; n only receives the file's own
    // count.
    unsigned char* in = stbi_load(source.c_str(), &w, &h, &n, 4);
    if (!in) {
        std::fprintf(stderr, "icongen: cannot read %s: %s\n", source.c_str(), stbi_failure_reason());
        return false;
    }
    // A rejected source skips the loop through ok rather than returning, so the pixels are still
    // freed below.
    bool ok = w == h && w >= 256;
    if (!ok) std::fprintf(stderr, "icongen: %s: expected a square image of 256 pixels or more, got %dx%d\n",
                          source.c_str(), w, h);
    for (int size : kSizes) {
        if (!ok || size > w) break;
        std::vector<unsigned char> out(size_t(size) * size * 4);
        // Zero strides mean tightly packed rows, and 3 is the alpha channel's index. Colour is
        // filtered in linear light, while alpha is treated as linear already.
        stbir_resize_uint8_srgb(in, w, h, 0, out.data(), size, size, 0, 4, 3, 0);
        const std::filesystem::path dir = outDir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const std::string file = (dir / "shut-in.png").string();
        if (ec || !stbi_write_png(file.c_str(), size, size, 4, out.data(), size * 4)) {
            std::fprintf(stderr, "icongen: cannot write %s\n", file.c_str());
            // Ends the loop on its next pass; sizes already written stay on disk.
            ok = false;
        }
    }
    stbi_image_free(in);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--draw") return Draw(args[1]) ? 0 : 1;
    // A first argument starting with "--" is never taken as a file name, so a mistyped option gets
    // the usage text and exit code 2, while failed work returns 1.
    if (args.size() == 2 && args[0].rfind("--", 0) != 0) return Scale(args[0], args[1]) ? 0 : 1;
    std::fprintf(stderr, "usage: icongen --draw OUT.png | icongen SOURCE.png OUTDIR\n");
    return 2;
}
