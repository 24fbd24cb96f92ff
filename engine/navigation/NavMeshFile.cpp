/*
 * Stores navmesh data in a checksummed binary file and refuses, on reading, a file that fails a
 * check. Writing builds the whole file in memory, puts it under a temporary name and renames it
 * into place. Both read paths start with the same header check; the key-only one stops there,
 * while the full one goes on to test the length and hash of the data. Failures go through one
 * helper that fills the error text and returns false.
 */
#include "engine/navigation/NavMeshFile.h"

#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

constexpr char kMagic[8] = {'S', 'I', 'N', 'A', 'V', 'M', '0', '1'};
// 32 bytes: the magic at 0, then key at 8, size at 16 and hash at 24. ReadHeader's offsets and
// Write's order of PutU64 calls must agree with this.
constexpr size_t kHeaderSize = 8 + 3 * sizeof(uint64_t);
// Larger than any level's mesh: a bigger size field is a damaged file.
constexpr uint64_t kMaxData = 256ull << 20;

uint64_t Fnv(const std::vector<uint8_t>& data) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : data) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

// Shifts rather than copying memory, so the bytes come out lowest first on any host: 0x0102 is
// stored as 02 01 and six zeros.
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

uint64_t GetU64(const unsigned char* p) {
    uint64_t v = 0;
    // The cast must come before the shift: a promoted byte is a 32-bit int on usual platforms, too
    // narrow for shifts up to 56.
    for (int i = 0; i < 8; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
}

bool Fail(std::string* error, const std::filesystem::path& path, const std::string& what) {
    if (error) *error = path.string() + ": " + what;
    return false;
}

struct Header {
    uint64_t key = 0, size = 0, hash = 0;
};

bool ReadHeader(std::ifstream& in, const std::filesystem::path& path, Header* h, std::string* error) {
    if (!in) return Fail(error, path, "cannot be opened");
    unsigned char head[kHeaderSize];
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() != std::streamsize(sizeof head)) return Fail(error, path, "too short for a navmesh file");
    if (std::memcmp(head, kMagic, sizeof kMagic) != 0) return Fail(error, path, "not a navmesh file of this version");
    h->key = GetU64(head + 8);
    h->size = GetU64(head + 16);
    h->hash = GetU64(head + 24);
    // Checked here because Read allocates this many bytes before the hash can vouch for anything.
    if (h->size == 0 || h->size > kMaxData) return Fail(error, path, "data size " + std::to_string(h->size) + " is out of range");
    return true;
}

}  // namespace

bool NavMeshFile::Write(const std::filesystem::path& path, uint64_t key, const std::vector<uint8_t>& data,
                        std::string* error) {
    if (data.empty()) return Fail(error, path, "no navmesh data to write");
    std::string out(kMagic, sizeof kMagic);
    PutU64(out, key);
    PutU64(out, data.size());
    PutU64(out, Fnv(data));
    out.append(reinterpret_cast<const char*>(data.data()), data.size());
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // The temporary sits beside the target, so the rename stays within one directory and replaces
    // the old file in one go. The block below closes the stream before that rename.
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o.write(out.data(), std::streamsize(out.size()));
        if (!o) return Fail(error, temp, "cannot be written");
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) return Fail(error, path, "cannot be written: " + ec.message());
    return true;
}

bool NavMeshFile::Read(const std::filesystem::path& path, Contents* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    Header h;
    if (!ReadHeader(in, path, &h, error)) return false;
    std::vector<uint8_t> data(size_t(h.size));
    in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
    if (in.gcount() != std::streamsize(data.size()))
        return Fail(error, path, "cut short: " + std::to_string(in.gcount()) + " of " + std::to_string(h.size) +
                                     " bytes of data");
    // Peeking past the last byte must hit the end; a longer file is refused even if the data's
    // hash would match.
    if (in.peek() != std::ifstream::traits_type::eof()) return Fail(error, path, "has bytes after its data");
    if (Fnv(data) != h.hash) return Fail(error, path, "data does not match its hash (damaged)");
    // Filled only after every check has passed, so a failed read leaves the caller's contents as
    // they were.
    out->key = h.key;
    out->data = std::move(data);
    return true;
}

bool NavMeshFile::ReadKey(const std::filesystem::path& path, uint64_t* key, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    Header h;
    if (!ReadHeader(in, path, &h, error)) return false;
    *key = h.key;
    return true;
}

}  // namespace engine
