// Runtime::FindObjectsOfType / FindObjectOfType keep a list per type between
// calls; these cases change the components between two searches and check
// that the next search sees exactly the change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace {

using engine::Component;
using engine::Runtime;
using engine::SceneObject;

class Named : public Component {
public:
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
};
class Special : public Named {
public:
    using Named::Named;
};
// Not a component: found through components that also derive from it.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
class TaggedNamed : public Named, public Tagged {
public:
    using Named::Named;
};

template <typename T> std::vector<std::string> Names(const Runtime& rt, bool includeInactive = false) {
    std::vector<std::string> out;
    for (T* t : rt.FindObjectsOfType<T>(includeInactive)) out.push_back(dynamic_cast<Named&>(*t).name);
    return out;
}
using List = std::vector<std::string>;

TEST(FindObjects, EachSearchSeesTheComponentsAsTheyAreNow) {
    Runtime rt;
    SceneObject* a = rt.CreateObject("a");
    SceneObject* b = rt.CreateObject("b");
    a->AddComponent<Named>("a1");
    b->AddComponent<Special>("b1");
    EXPECT_EQ(Names<Named>(rt), (List{"a1", "b1"}));
    EXPECT_EQ(Names<Special>(rt), (List{"b1"}));
    EXPECT_TRUE(Names<TaggedNamed>(rt).empty());

    // Added between two searches: found, in creation order.
    auto* tagged = a->AddComponent<TaggedNamed>("a2");
    EXPECT_EQ(Names<Named>(rt), (List{"a1", "b1", "a2"}));
    ASSERT_EQ(rt.FindObjectsOfType<Tagged>().size(), 1u);
    EXPECT_EQ(rt.FindObjectsOfType<Tagged>()[0], static_cast<Tagged*>(tagged));  // the cast pointer, not the component's
    EXPECT_EQ(rt.FindObjectOfType<Tagged>()->tag, 7);

    // Deactivated: left out unless asked for; active again: back.
    b->SetActive(false);
    EXPECT_EQ(Names<Named>(rt), (List{"a1", "a2"}));
    EXPECT_EQ(Names<Named>(rt, true), (List{"a1", "b1", "a2"}));
    EXPECT_EQ(rt.FindObjectOfType<Special>(), nullptr);
    EXPECT_NE(rt.FindObjectOfType<Special>(true), nullptr);
    b->SetActive(true);

    // Marked for deletion: gone at once; deleted at the end of the frame: the
    // next searches touch nothing freed (the sanitized build checks).
    rt.Destroy(tagged);
    EXPECT_EQ(Names<Named>(rt), (List{"a1", "b1"}));
    EXPECT_EQ(rt.FindObjectOfType<Tagged>(), nullptr);
    rt.Frame(0.01f);
    EXPECT_EQ(Names<Named>(rt, true), (List{"a1", "b1"}));
    rt.Destroy(b);
    rt.Frame(0.01f);
    EXPECT_EQ(Names<Named>(rt, true), (List{"a1"}));
    EXPECT_EQ(rt.FindObjectOfType<Special>(true), nullptr);

    // A tree deleted at once, and components added after it.
    SceneObject* c = rt.CreateObject("c");
    rt.CreateObject("c child", c)->AddComponent<Special>("c1");
    EXPECT_EQ(Names<Special>(rt), (List{"c1"}));
    rt.DestroyImmediate(c);
    EXPECT_TRUE(Names<Special>(rt, true).empty());
    a->AddComponent<Special>("a3");
    EXPECT_EQ(Names<Named>(rt), (List{"a1", "a3"}));
}

}  // namespace
