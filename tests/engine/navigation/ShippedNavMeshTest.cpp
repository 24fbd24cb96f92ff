// A navmesh shipped with the content (NavMeshFile): taken instead of a bake
// while its key matches the scene, and refused, with the scene baked and the
// reason logged, when it is missing, damaged or was baked from something else.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshFile.h"
#include "engine/navigation/NavMeshGate.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Size is the full extent here, unlike NavMeshGeometry::AddBox, which takes half sizes.
void AddBox(Runtime& rt, const Vec3& center, const Vec3& size) {
    SceneObject* o = rt.CreateObject("Box");
    o->Transform().SetPosition(center);
    o->AddComponent<BoxCollider>()->size = size;
}

// Two rooms joined by a doorway with a gate over it (x < 0 and x > 0).
void BuildRooms(Runtime& rt) {
    // A 0.2 m thick slab centred at y = -0.1, so its top is at y = 0, where the queries start and
    // end.
    AddBox(rt, {0.0f, -0.1f, 0.0f}, {10.0f, 0.2f, 5.0f});
    // The two wall pieces cover z from -2.5 to -0.6 and from 0.6 to 2.5. They reach the floor's
    // edges, so the 1.2 m doorway between them is the only way across.
    AddBox(rt, {0.0f, 1.25f, -1.55f}, {0.2f, 2.5f, 1.9f});
    AddBox(rt, {0.0f, 1.25f, 1.55f}, {0.2f, 2.5f, 1.9f});
    SceneObject* g = rt.CreateObject("Gate");
    g->Transform().SetPosition({0.0f, 0.5f, 0.0f});
    // At 1.6 along z the gate is wider than the 1.2 m doorway, so shutting it leaves no strip to
    // slip through.
    g->AddComponent<NavMeshGate>()->size = {0.6f, 1.4f, 1.6f};
}

struct ShippedFixture : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("shutin-navfile-" + std::to_string(::getpid()));
    // Must stay declared after dir, because members are initialised in declaration order and this
    // one uses dir.
    fs::path file = dir / "rooms.navmesh";
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // The key and data of the rooms' bake, as the generator ships them.
    NavMeshFile::Contents Baked() {
        // This runtime ends with the call, so the tests start from a new one with nothing baked in
        // it.
        Runtime rt;
        NavigationWorld& world = NavigationWorld::Of(rt);
        BuildRooms(rt);
        EXPECT_TRUE(world.BakeFromScene(rt, LayerMask::Of(0)));
        return {world.MeshKey(), world.Mesh()->Data()};
    }
    void WriteBytes(const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are written out
        // before anyone opens the file again. Binary mode keeps newlines as they are.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string ReadBytes() {
        std::ifstream in(file, std::ios::binary);
        // Stream buffer iterators read the raw bytes, whitespace included; the empty braces make
        // the end iterator.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ShippedFixture, AMatchingFileIsLoadedWithoutABakeAndItsGatesWork) {
    const NavMeshFile::Contents baked = Baked();
    std::string error;
    ASSERT_TRUE(NavMeshFile::Write(file, baked.key, baked.data, &error)) << error;

    Runtime rt;
    NavigationWorld& world = NavigationWorld::Of(rt);
    // The same rooms as in Baked(), built in a new runtime. The file is accepted because the key
    // depends on the scene's content, not on the runtime it was baked in.
    BuildRooms(rt);
    LogCapture log;
    auto* surface = rt.CreateObject("Navigation")->AddComponent<NavMeshSurface>();
    surface->shippedMesh = file.string();  // no scene manager: taken as it is
    // The surface takes the mesh during the frame, so the checks on it have to come after this
    // call.
    rt.Frame(1.0f / 60.0f);
    ASSERT_TRUE(surface->Baked());
    EXPECT_EQ(world.LastSource(), NavigationWorld::Source::Shipped);
    EXPECT_EQ(world.Builder().CacheSize(), 0) << "nothing was baked";
    EXPECT_TRUE(log.Contains("NavMeshSurface: loaded Navigation from " + file.string()));
    EXPECT_EQ(world.MeshKey(), baked.key);

    // The gate found again on the loaded mesh shuts the doorway.
    NavMeshPath path;
    ASSERT_TRUE(world.Mesh()->CalculatePath({-3, 0, 0}, {3, 0, 0}, &path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    const SceneObject* gate = nullptr;
    for (NavMeshGate* g : rt.FindObjectsOfType<NavMeshGate>()) gate = &g->Owner();
    ASSERT_NE(gate, nullptr);
    // The gate object in the scene must be matched to its index in the loaded mesh, or shutting
    // gate 0 below would say nothing about this object.
    ASSERT_EQ(world.GateNumber(*gate), 0);
    world.Mesh()->SetGateOpen(0, false);
    ASSERT_TRUE(world.Mesh()->CalculatePath({-3, 0, 0}, {3, 0, 0}, &path));
    // The walls reach the floor's edges, so with the gate shut the path can only end on the near
    // side.
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
}

TEST_F(ShippedFixture, AMissingDamagedOrStaleFileIsRefusedAndTheSceneBaked) {
    const NavMeshFile::Contents baked = Baked();
    struct Case {
        const char* what;
        // Puts the file into the state under test; the file has just been removed when this runs.
        std::function<void(ShippedFixture&)> make;
        const char* reason;
    };
    // Each case spoils one thing and leaves the rest sound, so its own reason is the one logged.
    // Flipping the key's lowest bit gives a key that differs from the scene's. The 64 filler bytes
    // go through Write, so they get a matching hash and are refused only when they are loaded as a
    // navmesh.
    const Case cases[] = {
        {"missing", [](ShippedFixture&) {}, "cannot be opened"},
        {"not a navmesh file", [](ShippedFixture& f) { f.WriteBytes("{\"objects\": []}\n" + std::string(40, ' ')); },
         "not a navmesh file of this version"},
        {"only a header's start", [](ShippedFixture& f) { f.WriteBytes("SINAVM01"); }, "too short"},
        {"data cut short",
         [&](ShippedFixture& f) {
             NavMeshFile::Write(f.file, baked.key, baked.data, nullptr);
             std::string bytes = f.ReadBytes();
             // Taking 10 bytes off the end leaves the header whole, so this reaches the check on
             // the data's length, unlike the case before it.
             f.WriteBytes(bytes.substr(0, bytes.size() - 10));
         },
         "cut short"},
        {"a byte of the data changed",
         [&](ShippedFixture& f) {
             NavMeshFile::Write(f.file, baked.key, baked.data, nullptr);
             std::string bytes = f.ReadBytes();
             // An xor with a nonzero value always changes the byte, while the file keeps its
             // length, so only the hash can tell.
             bytes[bytes.size() / 2] ^= 0x5a;
             f.WriteBytes(bytes);
         },
         "does not match its hash"},
        {"bytes after the data",
         [&](ShippedFixture& f) {
             NavMeshFile::Write(f.file, baked.key, baked.data, nullptr);
             f.WriteBytes(f.ReadBytes() + "x");
         },
         "has bytes after its data"},
        {"baked from other geometry",
         [&](ShippedFixture& f) { NavMeshFile::Write(f.file, baked.key ^ 1, baked.data, nullptr); },
         "was baked from other geometry or settings"},
        {"sound file, data no navmesh",
         [&](ShippedFixture& f) { NavMeshFile::Write(f.file, baked.key, std::vector<uint8_t>(64, 7), nullptr); },
         "holds no valid navmesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case wrote, and does nothing when there is no file. The
        // "missing" case depends on it.
        fs::remove(file);
        c.make(*this);
        Runtime rt;
        NavigationWorld& world = NavigationWorld::Of(rt);
        BuildRooms(rt);
        LogCapture log;
        // A refused file is not a failure of the call: it still returns true, with a mesh baked
        // from the scene.
        ASSERT_TRUE(world.BakeFromScene(rt, LayerMask::Of(0), {}, -1, file));
        EXPECT_EQ(world.LastSource(), NavigationWorld::Source::Baked);
        // The key comes from the scene and not from the refused file, which in one case carries
        // another key.
        EXPECT_EQ(world.MeshKey(), baked.key);
        EXPECT_TRUE(log.Contains(file.string())) << "the message names the file";
        EXPECT_TRUE(log.Contains(c.reason));
        EXPECT_TRUE(log.Contains("baking the scene instead"));
        NavMeshHit hit;
        EXPECT_TRUE(world.SamplePosition({-3, 0, 0}, 0.5f, &hit)) << "the bake stands in";
    }
}

}  // namespace
}  // namespace engine
