// What the renderer reads from graphics: the visible part of a filled image
// and the drawn alignment of right-to-left text.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// VisibleRegion returns the part of the box to draw and the matching part of the texture. The two
// must shrink by the same share from the same side, or the picture would be squeezed instead of
// cut.
TEST(Image, FilledImagesShowTheirFillFromTheOrigin) {
    struct Case {
        const char* name;
        Image::Type type;
        Image::FillMethod method;
        Image::FillOrigin origin;
        float amount;
        Rect rect, uv;
    };
    // Width, height and offsets all differ, so swapped axes or a forgotten origin give a wrong
    // result.
    const Rect box{10, 20, 200, 40};
    // From the right, a quarter of 200 is 50 wide and starts at 10 + 150 = 160, with u starting at
    // 0.75. From the top, half of 40 starts at 20 + 20 = 40, as y grows upwards. An amount of -1
    // counts as 0: the width vanishes but the height stays 40.
    const Case cases[] = {
        {"simple ignores the fill", Image::Type::Simple, Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.3f,
         box, {0, 0, 1, 1}},
        {"a quarter from the left", Image::Type::Filled, Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.25f,
         {10, 20, 50, 40}, {0, 0, 0.25f, 1}},
        {"a quarter from the right", Image::Type::Filled, Image::FillMethod::Horizontal, Image::FillOrigin::Right,
         0.25f, {160, 20, 50, 40}, {0.75f, 0, 0.25f, 1}},
        {"half from the top", Image::Type::Filled, Image::FillMethod::Vertical, Image::FillOrigin::Top, 0.5f,
         {10, 40, 200, 20}, {0, 0.5f, 1, 0.5f}},
        {"a vertical fill with a horizontal origin starts at the bottom", Image::Type::Filled,
         Image::FillMethod::Vertical, Image::FillOrigin::Right, 0.5f, {10, 20, 200, 20}, {0, 0, 1, 0.5f}},
        {"amounts are clamped", Image::Type::Filled, Image::FillMethod::Horizontal, Image::FillOrigin::Left, 1.5f, box,
         {0, 0, 1, 1}},
        {"empty", Image::Type::Filled, Image::FillMethod::Horizontal, Image::FillOrigin::Left, -1.0f, {10, 20, 0, 40},
         {0, 0, 0, 1}},
    };
    // One image serves every row, so the loop must set all four fields each time.
    Image image;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.type = c.type;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        const Image::Region r = image.VisibleRegion(box);
        EXPECT_EQ(r.rect, c.rect);
        EXPECT_EQ(r.uv, c.uv);
    }
}

TEST(Text, RightToLeftMirrorsTheHorizontalAlignment) {
    struct Case {
        TextAlignment set, shown;
    };
    // Only the side changes, while the upper, middle or lower part stays. Centred text has no side
    // to swap.
    const Case cases[] = {
        {TextAlignment::UpperLeft, TextAlignment::UpperRight},
        {TextAlignment::MiddleCenter, TextAlignment::MiddleCenter},
        {TextAlignment::LowerRight, TextAlignment::LowerLeft},
        {TextAlignment::MiddleLeft, TextAlignment::MiddleRight},
    };
    Text text;
    for (const Case& c : cases) {
        text.alignment = c.set;
        text.rightToLeft = false;
        EXPECT_EQ(text.DisplayAlignment(), c.set);
        text.rightToLeft = true;
        EXPECT_EQ(text.DisplayAlignment(), c.shown);
    }
}

}  // namespace
}  // namespace engine
