// Visual items read from item-table entries: their keys and defaults, references into the
// global-items library, hit tests with their flags, drawing (order, layers, clipping,
// rotation, text shadow), particles, placement, copies, and the messages of bad entries.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fw/particles.h"
#include "fw/text.h"
#include "item_test_util.h"
#include "toolkit/visual_item.h"

using namespace itemtest;
using drawtest::B;
using drawtest::G;
using drawtest::R;
using morvanto::Image;
using morvanto::ItemReference;
using morvanto::VisualItem;

namespace {

constexpr float kPi = 3.14159265358979f;
// An entry fragment with no comma at its end, so it goes last in a constructor. Its rectangle is
// (10, 20, 110, 60), and its string is empty until a test calls SetText.
const char* kText =
    "text = { text = '', font = 'DejaVu Sans', font_size = 20, align = 0, x = 10, y = 20, "
    "width = 100, height = 40 }";

// Adds pictures and particle scripts to the content folder that the base fixture prepares, so the
// base SetUp runs first. The pictures differ in size so that centre and corner positions can be
// told apart: an 8 x 8 picture at (100, 100) has its centre at (104, 104).
class VisualItemTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    Solid("white.png", 8, 8, Argb(255, 255, 255, 255));
    Solid("red40.png", 40, 40, Argb(255, 255, 0, 0));
    Solid("green20.png", 20, 20, Argb(255, 0, 255, 0));
    Solid("blue10.png", 10, 10, Argb(255, 0, 0, 255));
    Solid("bar.png", 40, 4, Argb(255, 255, 255, 255));
    // 20 x 10, left half opaque, right half clear.
    ASSERT_TRUE(drawtest::WriteImage(ContentPath("half.png"), 20, 10, [](int x, int) {
      return x < 10 ? Argb(255, 255, 255, 255) : Argb(0, 0, 0, 0);
    }));
    // Particles that live long and keep coming, and a short burst that is soon over.
    testsupport::WriteFile(ContentPath("steady.lua"),
                           "emitter = { loop = true, duration = 100, life = 100000, size = 4 }\n");
    testsupport::WriteFile(ContentPath("burst.lua"), "emitter = { life = 100, size = 4 }\n");
    testsupport::WriteFile(ContentPath("negative.lua"), "particles = -5\nemitter = { life = 100 }\n");
  }
  std::unique_ptr<VisualItem> Item(const std::string& constructor,
                                   const ItemReference* ref = nullptr) {
    // The table is destroyed when this helper returns, so an item must have taken all it needs
    // from it during construction.
    std::unique_ptr<TLuaTable> t = Table(constructor);
    return std::unique_ptr<VisualItem>(new VisualItem(t.get(), "", ref));
  }
};

// One channel above 20 is enough, so pure red, green or blue counts as lit while very dark pixels
// do not.
bool Lit(uint32_t p) { return R(p) > 20 || G(p) > 20 || B(p) > 20; }

// Returns the smallest half-open box around the lit pixels of the region: a single lit pixel at
// (5, 7) gives (5, 7, 6, 8). The box starts inside out, so a region with nothing lit returns it
// unchanged, equal to kNothing. The frame is read as rows of 1024 pixels.
TRect LitBox(const std::vector<uint32_t>& px, const TRect& region) {
  TRect box(1 << 20, 1 << 20, -(1 << 20), -(1 << 20));
  for (int y = region.top; y < region.bottom; ++y)
    for (int x = region.left; x < region.right; ++x)
      if (Lit(px[size_t(y) * 1024 + x])) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}
const TRect kNothing(1 << 20, 1 << 20, -(1 << 20), -(1 << 20));

// ---- loading ---------------------------------------------------------------------------------

TEST_F(VisualItemTest, EntriesTakeTheirKeysOrTheDefaults) {
  struct Case {
    const char* entry;
    std::string name;
    int index;
    bool enabled, visible, selectable;
    int layers;
    bool clip;
    TRect clipRect;
  };
  // Fractions are cut towards zero: 2.9 gives 2 and -2.5 gives -2. Layer masks keep their low 32
  // bits, so 4294967295 becomes -1 with every bit set. The clipping rectangle is given by size but
  // kept by its edges: x 1 and width 3 end at 4.
  const std::vector<Case> cases = {
      {"{}", "", -1, true, true, true, 1, false, TRect()},
      {"{ name = 'zoo_cat', index = 2.9, enabled = false, visible = false, selectable = false, "
       "visibility_layers = 6.7, clipping_rectangle = { x = 1, y = 2, width = 3, height = 4 } }",
       "zoo_cat", 2, false, false, false, 6, true, TRect(1, 2, 4, 6)},
      {"{ index = -2.5, visibility_layers = -1 }", "", -2, true, true, true, -1, false, TRect()},
      {"{ visibility_layers = 4294967295 }", "", -1, true, true, true, -1, false, TRect()},
      {"{ visibility_layers = 2147483648 }", "", -1, true, true, true, int(0x80000000u), false,
       TRect()},
  };
  // No entry here names a picture, text or particles, so each of those parts must stay null rather
  // than be an empty object.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::unique_ptr<VisualItem> item = Item(c.entry);
    EXPECT_EQ(c.name, item->GetName());
    EXPECT_EQ(c.index, item->GetIndex());
    EXPECT_EQ(c.enabled, item->IsEnabled());
    EXPECT_EQ(c.visible, item->IsVisible());
    EXPECT_EQ(c.selectable, item->IsSelectable());
    EXPECT_EQ(c.layers, item->GetVisibilityLayers());
    EXPECT_EQ(c.clip, item->IsClipEnabled());
    EXPECT_EQ(c.clipRect, item->GetClipRect());
    EXPECT_EQ(0.0f, item->GetRotation());
    EXPECT_EQ(nullptr, item->GetImage());
    EXPECT_EQ(nullptr, item->GetUnderImage());
    EXPECT_EQ(nullptr, item->GetOverImage());
    EXPECT_EQ(nullptr, item->GetTextGraphic());
    EXPECT_EQ(nullptr, item->GetParticles());
  }

  std::unique_ptr<VisualItem> full =
      Item(std::string("{ under_image = { image = 'red40.png' }, image = { image = 'green20.png', x = 10 }, "
                       "over_image = { image = 'blue10.png', blend = 'add' }, particles = 'steady.lua', "
                       "particles_x = 30.5, particles_y = 40, ") + kText + " }");
  ASSERT_TRUE(full->GetUnderImage() && full->GetImage() && full->GetOverImage());
  EXPECT_EQ(TPoint(40, 40), full->GetUnderImage()->GetSourceSize());
  // The position is the picture's centre although the entry gives its top-left: x 10 plus half of
  // 20 is 20, and the omitted y counts as 0.
  EXPECT_EQ(TVec2(20, 10), full->GetImage()->GetPosition());
  EXPECT_EQ(2, full->GetOverImage()->GetBlendMode());
  ASSERT_TRUE(full->GetTextGraphic());
  EXPECT_EQ(TRect(10, 20, 110, 60), full->GetTextRect());
  EXPECT_EQ(TRect(10, 20, 110, 60), full->GetTextBaseRect());
  ASSERT_TRUE(full->GetParticles());
  EXPECT_EQ(TVec3(30.5f, 40, 0), full->GetParticlePosition());
  EXPECT_EQ(TVec3(30.5f, 40, 0), full->GetParticleBasePosition());
  // The image rectangle follows the main picture alone; the larger red one beneath it does not
  // widen it.
  EXPECT_EQ(TRect(10, 0, 30, 20), full->GetImageRect());
}

TEST_F(VisualItemTest, BadEntriesStopWithTheirMessages) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{ particles = 'nowhere.lua' }",
       "Initialization of particle system from file 'nowhere.lua' failed"},
      // A script that loads but holds a value of the wrong range fails the same way.
      {"{ particles = 'negative.lua' }",
       "Initialization of particle system from file 'negative.lua' failed"},
      {"{ image = { x = 3 } }", "Name of image file must be specified"},
      {"{ over_image = { image = 'white.png', blend = 'glow' } }",
       "Incorrect sprite blend mode 'glow'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    // The table is built outside the death statement, so a faulty constructor string cannot pass
    // for the death expected of VisualItem. EXPECT_DEATH runs its statement in a child process,
    // which keeps this one alive for the next case.
    std::unique_ptr<TLuaTable> t = Table(c.first);
    EXPECT_DEATH(VisualItem(t.get(), "", nullptr), LogLine(c.second));
  }
}

TEST_F(VisualItemTest, ReferencesMatchAWholeNameEndAfterAPrefix) {
  struct Case {
    const char* name;
    const char* reference;
    bool match;
  };
  // The reference must end the name, follow an underscore and have at least three characters
  // before that: "abc_cat" matches and "ab_cat" does not. An underscore within the prefix is no
  // bar, as "map_pr_star" matches "star", yet "hall_cat_cat" fails for "cat".
  const std::vector<Case> cases = {
      {"scene1_cat", "cat", true},   {"hall_cat", "cat", true},   {"roof_cat", "cat", true},
      {"abc_cat", "cat", true},      {"ab_cat", "cat", false},    {"cat", "cat", false},
      {"hall_cats", "cat", false},   {"scene1_bobcat", "cat", false},
      {"hallxcat", "cat", false},    {"hall_cat_cat", "cat", false},
      {"map_pr_star", "pr_star", true}, {"map_pr_star", "star", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.reference);
    EXPECT_EQ(c.match, VisualItem::MatchesReference(c.name, c.reference));
  }

  ItemReference ref;
  std::unique_ptr<TLuaTable> entry =
      Table("{ reference = 'cat', name = 'scene_cat', x = 10.7, y = -3.2, mask = 'cat_mask.png' }");
  ASSERT_TRUE(VisualItem::ReadReference(entry.get(), &ref));
  EXPECT_EQ("cat", ref.reference);
  EXPECT_EQ("scene_cat", ref.name);
  // Reference points are whole numbers cut towards zero: 10.7 gives 10 and -3.2 gives -3, not -4.
  EXPECT_EQ(10, ref.x);
  EXPECT_EQ(-3, ref.y);
  EXPECT_EQ("cat_mask.png", ref.mask);
  ItemReference none;
  std::unique_ptr<TLuaTable> plain = Table("{ reference = '', name = 'x' }");
  // An empty reference counts as none. The output is then left untouched, so the name 'x' does not
  // reach it.
  EXPECT_FALSE(VisualItem::ReadReference(plain.get(), &none));
  EXPECT_EQ("", none.name);
}

TEST_F(VisualItemTest, ReferencedItemsTakeTheReferencesNameAndPoint) {
  ItemReference ref;
  ref.name = "hall_visitor";
  ref.x = 100;
  ref.y = 200;
  std::unique_ptr<VisualItem> item =
      Item("{ name = 'lib_cat', image = { image = 'white.png', x = 5, y = 5 }, "
           "over_image = { image = 'blue10.png', source_rectangle = { x = 0, y = 0, width = 10, height = 10 } } }",
           &ref);
  EXPECT_EQ("hall_visitor", item->GetName());
  // The entry's own x and y of 5 give way to the reference's point: 100 plus half of 8 is 104.
  EXPECT_EQ(TVec2(104, 204), item->GetImage()->GetPosition());      // top-left at the point
  // This picture has a source rectangle, and its centre lands on the point itself instead of at
  // (105, 205).
  EXPECT_EQ(TVec2(100, 200), item->GetOverImage()->GetPosition());  // centred on the point

  // The masked twin takes the alpha from the mask folder and the reference's mask.
  Solid("masked/colour.png", 10, 10, Argb(255, 0, 0, 255));
  // White on the left half and black on the right, so the mask makes only x 0 to 4 of the picture
  // solid.
  ASSERT_TRUE(Picture("scene/left.png", 10, 10, [](int x, int) {
    return x < 5 ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0);
  }, false));
  ref.mask = "left.png";
  ref.x = 0;
  ref.y = 0;
  std::unique_ptr<TLuaTable> t =
      Table("{ name = 'lib_cat', image = { image = 'colour.png', alpha = 'lib_alpha.png', scale = 2 } }");
  // The first folder holds the mask, "scene/left.png", and the second the picture,
  // "masked/colour.png". The entry's own alpha file is never written by this test; the reference's
  // mask is used in its place.
  VisualItem masked("scene/", t.get(), "masked/", &ref);
  ASSERT_TRUE(masked.GetImage());
  // The entry's scale of 2 is dropped too, so the picture covers 10 x 10 pixels from the origin
  // and the two points below fall in different halves of the mask.
  EXPECT_EQ(1.0f, masked.GetImage()->GetBaseScale());
  EXPECT_TRUE(masked.HitTest(TPoint(2, 5), 0));
  EXPECT_FALSE(masked.HitTest(TPoint(7, 5), 0));
}

// ---- hit tests -------------------------------------------------------------------------------

TEST_F(VisualItemTest, HitTestHonoursEnabledSelectableAndTheirIgnoreFlags) {
  // The flags are bits: 1 also accepts clear pixels, 2 ignores that the item is disabled, and 4
  // ignores that it is not selectable. An item that is both disabled and not selectable needs 2
  // and 4 together, so 6 hits where 2 or 4 alone misses.
  struct Case {
    bool enabled, selectable;
    int flags;
    bool hitOpaque, hitClear;
  };
  const std::vector<Case> cases = {
      {true, true, 0, true, false},    {true, true, 1, true, true},
      {false, true, 0, false, false},  {false, true, 2, true, false},
      {true, false, 0, false, false},  {true, false, 4, true, false},
      {false, false, 4, false, false}, {false, false, 2, false, false},
      {false, false, 6, true, false},  {false, false, 7, true, true},
  };
  std::unique_ptr<VisualItem> item = Item("{ image = { image = 'half.png', x = 100, y = 100 } }");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.enabled) + std::to_string(c.selectable) + " flags " +
                 std::to_string(c.flags));
    item->SetEnabled(c.enabled);
    item->SetSelectable(c.selectable);
    // The picture starts at x 100, so 102 lies in its opaque half and 117 in its clear half.
    EXPECT_EQ(c.hitOpaque, item->HitTest(TPoint(102, 105), c.flags));
    EXPECT_EQ(c.hitClear, item->HitTest(TPoint(117, 105), c.flags));
    // Even with bit 1 forced on, a point beyond the picture's right edge at 120 is a miss.
    EXPECT_FALSE(item->HitTest(TPoint(130, 105), c.flags | 1));
  }
  // Visibility, layers and rotation play no part; the under and over images are never hit.
  item->SetEnabled(true);
  item->SetSelectable(true);
  item->SetVisible(false);
  item->SetVisibilityLayers(0);
  // A quarter turn about the centre (110, 105) would leave the picture covering x 105 to 115. The
  // point at x 102 is still hit, so the test uses the unturned picture.
  item->SetRotation(kPi / 2);
  EXPECT_TRUE(item->HitTest(TPoint(102, 105), 0));
  std::unique_ptr<VisualItem> decorated =
      Item("{ under_image = { image = 'red40.png' }, over_image = { image = 'red40.png' } }");
  // The point is inside both 40 x 40 pictures and clear pixels are accepted, so only the missing
  // main image can explain the miss.
  EXPECT_FALSE(decorated->HitTest(TPoint(20, 20), 1));
}

TEST_F(VisualItemTest, TextOnlyItemsAreHitInsideTheirTextRectangle) {
  std::unique_ptr<VisualItem> item = Item(std::string("{ ") + kText + " }");  // (10, 20, 110, 60)
  // The rectangle includes its left and top edges and excludes the right and bottom ones: x 109 is
  // hit and 110 is not.
  EXPECT_TRUE(item->HitTest(TPoint(10, 20), 0));
  EXPECT_TRUE(item->HitTest(TPoint(109, 59), 0));
  EXPECT_FALSE(item->HitTest(TPoint(110, 30), 0));
  EXPECT_FALSE(item->HitTest(TPoint(50, 60), 0));
  EXPECT_FALSE(item->HitTest(TPoint(9, 30), 0));
  // The text rectangle moves to whole pixels, cut from (500.7, 300.2) to (500, 300), and keeps its
  // size of 100 x 40.
  item->SetPosition(TVec2(500.7f, 300.2f));
  EXPECT_EQ(TRect(500, 300, 600, 340), item->GetTextRect());
  EXPECT_TRUE(item->HitTest(TPoint(599, 339), 0));
  // An item with neither picture nor text is never hit, even with all three flags set.
  EXPECT_FALSE(Item("{}")->HitTest(TPoint(0, 0), 7));
}

// ---- drawing ---------------------------------------------------------------------------------

TEST_F(VisualItemTest, DrawSkipsDisabledInvisibleAndOtherLayers) {
  struct Case {
    const char* what;
    bool enabled, visible;
    int layers, mask, flags;
    bool drawn;
  };
  // An item draws when its layers and the mask share a bit: 2 and 1 share none, 2 and 3 share one,
  // and -1 shares one with any mask but zero. Flag 1 overrides disabled and flag 2 invisible, but
  // no flag overrides the layers.
  const std::vector<Case> cases = {
      {"plain", true, true, 1, 1, 0, true},
      {"disabled", false, true, 1, 1, 0, false},
      {"disabled, drawn anyway", false, true, 1, 1, 1, true},
      {"invisible", true, false, 1, 1, 0, false},
      {"invisible, drawn anyway", true, false, 1, 1, 2, true},
      {"disabled asks for flag 1", false, true, 1, 1, 2, false},
      {"both", false, false, 1, 1, 3, true},
      {"layer 2 under mask 1", true, true, 2, 1, 0, false},
      {"layer 2 under mask 3", true, true, 2, 3, 0, true},
      {"layers ignore the flags", true, true, 2, 1, 3, false},
      {"every layer", true, true, -1, 8, 0, true},
  };
  // One item serves all the cases, so each case sets all three states and inherits nothing from
  // the one before.
  std::unique_ptr<VisualItem> item = Item("{ image = { image = 'white.png', x = 100, y = 100 } }");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    item->SetEnabled(c.enabled);
    item->SetVisible(c.visible);
    item->SetVisibilityLayers(c.layers);
    const std::vector<uint32_t> px = Frame([&] { item->Draw(c.mask, true, c.flags); });
    EXPECT_EQ(c.drawn, Lit(At(px, 104, 104)));
  }
  // An unnamed entry whose table says disabled stays so.
  std::unique_ptr<VisualItem> off =
      Item("{ enabled = false, image = { image = 'white.png', x = 100, y = 100 } }");
  EXPECT_FALSE(Lit(At(Frame([&] { off->Draw(1, true, 0); }), 104, 104)));
  EXPECT_FALSE(off->HitTest(TPoint(104, 104), 0));
  // The bits differ between the two calls: ignoring a disabled item is 2 for HitTest but 1 for
  // Draw.
  EXPECT_TRUE(off->HitTest(TPoint(104, 104), 2));
}

TEST_F(VisualItemTest, ImagesDrawUnderMainOverAndUnderOverOnlyWhenAsked) {
  std::unique_ptr<VisualItem> item =
      Item("{ under_image = { image = 'red40.png', x = 80, y = 80 }, "
           "image = { image = 'green20.png', x = 90, y = 90 }, "
           "over_image = { image = 'blue10.png', x = 95, y = 95 } }");
  std::vector<uint32_t> px = Frame([&] { item->Draw(1, true, 0); });
  // The three squares are nested: red covers 80 to 120, green 90 to 110 and blue 95 to 105. Each
  // sample lies where its colour should be on top.
  EXPECT_RGB_NEAR(At(px, 100, 100), 0, 0, 255, 2);
  EXPECT_RGB_NEAR(At(px, 92, 92), 0, 255, 0, 2);
  EXPECT_RGB_NEAR(At(px, 82, 82), 255, 0, 0, 2);
  px = Frame([&] { item->Draw(1, false, 0); });
  EXPECT_RGB_NEAR(At(px, 100, 100), 0, 255, 0, 2);
  // The box is that of the green square alone, so the false argument leaves out the under image as
  // well as the over image.
  EXPECT_EQ(TRect(90, 90, 110, 110), LitBox(px, TRect(50, 50, 150, 150)));
}

TEST_F(VisualItemTest, RotatedItemsDrawTurnedAndKeepTheirAlpha) {
  std::unique_ptr<VisualItem> item = Item("{ image = { image = 'bar.png', x = 480, y = 498 } }");
  item->SetAlpha(0.5f);
  item->SetRotation(kPi / 2);  // centre (500, 500)
  std::vector<uint32_t> px = Frame([&] { item->Draw(1, true, 0); });
  // Turned about its centre, the 40 x 4 bar becomes 4 wide and 40 high: x 498 to 502, y 480 to
  // 520.
  EXPECT_EQ(TRect(498, 480, 502, 520), LitBox(px, TRect(400, 400, 600, 600)));
  // Half alpha over the dark frame turns white into 128, so the turned drawing has kept the alpha
  // set before it.
  EXPECT_RGB_NEAR(At(px, 500, 510), 128, 128, 128, 3);
}

TEST_F(VisualItemTest, ClippingRectangleLimitsTheDrawWithinTheCurrentClip) {
  std::unique_ptr<VisualItem> item =
      Item("{ image = { image = 'white.png', x = 100, y = 100 }, "
           "clipping_rectangle = { x = 100, y = 100, width = 4, height = 8 } }");
  TRect after;
  std::vector<uint32_t> px = Frame([&] {
    item->Draw(1, true, 0);
    // The clip is read inside the frame, right after the draw, to show that the item put the
    // full-screen clip back.
    after = Ren()->GetClippingRectangle();
  });
  EXPECT_EQ(TRect(100, 100, 104, 108), LitBox(px, TRect(50, 50, 150, 150)));
  EXPECT_EQ(TRect(0, 0, 1024, 768), after);

  // Inside a narrower clip of the caller the two intersect.
  px = Frame([&] {
    // The caller's clip ends at x 102 and the item's at 104, so only x 100 and 101 remain. An item
    // that replaced the clip instead of narrowing it would light up to 104.
    Ren()->PushClippingRectangle(TRect(0, 0, 102, 768));
    item->Draw(1, true, 0);
    Ren()->PopClippingRectangle();
  });
  EXPECT_EQ(TRect(100, 100, 102, 108), LitBox(px, TRect(50, 50, 150, 150)));

  // Switched off, the rectangle is kept but not used.
  item->SetClipEnabled(false);
  px = Frame([&] { item->Draw(1, true, 0); });
  EXPECT_EQ(TRect(100, 100, 108, 108), LitBox(px, TRect(50, 50, 150, 150)));
  // SetClipRect takes edges, not a size, and leaves the switch as it was. The new rectangle has no
  // effect until clipping is enabled below.
  item->SetClipRect(100, 104, 108, 108);
  EXPECT_FALSE(item->IsClipEnabled());
  item->SetClipEnabled(true);
  px = Frame([&] { item->Draw(1, true, 0); });
  EXPECT_EQ(TRect(100, 104, 108, 108), LitBox(px, TRect(50, 50, 150, 150)));
  // Unlike SetClipRect, SetClippingRectangle keeps clipping on. An empty rectangle then hides the
  // whole item; it does not mean "no clip".
  item->SetClippingRectangle(TRect(0, 0, 0, 0));
  EXPECT_TRUE(item->IsClipEnabled());
  px = Frame([&] { item->Draw(1, true, 0); });
  EXPECT_EQ(kNothing, LitBox(px, TRect(50, 50, 150, 150)));
}

TEST_F(VisualItemTest, TextDrawsOverAOnePixelBlackShadow) {
  std::unique_ptr<VisualItem> item = Item(std::string("{ ") + kText + " }");
  item->SetText("Hello");
  EXPECT_EQ("Hello", item->GetText());
  // Yellow text, black shadow and grey ground can be told apart by colour: the ground is about 128
  // in every channel and so falls in neither count.
  item->SetColor(TColor(1, 1, 0, 1));
  const std::vector<uint32_t> px = Frame([&] {
    Ren()->Clear(TColor(0.5f, 0.5f, 0.5f, 1));
    item->Draw(1, true, 0);
  });
  int text = 0, shadow = 0;
  // The scan runs two pixels past the text rectangle's right and bottom edges, 110 and 60, to
  // leave room for the shadow.
  for (int y = 20; y < 62; ++y)
    for (int x = 10; x < 112; ++x) {
      const uint32_t p = At(px, x, y);
      if (R(p) > 230 && G(p) > 230 && B(p) < 40) ++text;
      if (R(p) < 40 && G(p) < 40 && B(p) < 40) ++shadow;
    }
  EXPECT_GT(text, 20);
  EXPECT_GT(shadow, 10);
  // The bounds are those of the laid-out text, placed at the text rectangle.
  const TRect bounds = item->GetTextBounds();
  EXPECT_GE(bounds.left, 10);
  EXPECT_GE(bounds.top, 20);
  EXPECT_GT(bounds.right, bounds.left + 20);
  EXPECT_LE(bounds.bottom, 60);
  // Text moves by whole pixels cut towards zero, so 100.9 shifts it by 100 and -10.5 by -10.
  item->Move(TVec2(100.9f, -10.5f));
  EXPECT_EQ(TRect(bounds.left + 100, bounds.top - 10, bounds.right + 100, bounds.bottom - 10),
            item->GetTextBounds());

  // Without a text entry there is no text object to fill: SetText does nothing, and the getters
  // answer with empty values.
  std::unique_ptr<VisualItem> plain = Item("{}");
  plain->SetText("ignored");
  EXPECT_EQ("", plain->GetText());
  EXPECT_EQ(TRect(), plain->GetTextBounds());
  EXPECT_EQ(TRect(), plain->GetImageRect());
}

// ---- particles -------------------------------------------------------------------------------

TEST_F(VisualItemTest, ParticlesRunAheadThenAdvanceOnlyWhileShown) {
  std::unique_ptr<VisualItem> item = Item("{ particles = 'steady.lua', particles_x = 50, particles_y = 60 }");
  TLuaParticleSystem* ps = item->GetParticles();
  ASSERT_TRUE(ps);
  ASSERT_GT(ps->GetParticleCount(), 0);
  // Two seconds of particle time before the first frame.
  const float warm = ps->GetParticle(0).age;
  // Construction has already run the system for about 2000 ms. The long life in the script keeps
  // the first particle alive through that.
  EXPECT_NEAR(2000, warm, 10);
  // The result tells whether the particles were advanced, here by 16 ms.
  EXPECT_TRUE(item->UpdateParticles(16));
  EXPECT_FLOAT_EQ(warm + 16, ps->GetParticle(0).age);
  item->SetEnabled(false);
  EXPECT_FALSE(item->UpdateParticles(16));
  // The item is enabled again before it is hidden, so the next refusal comes from visibility
  // alone.
  item->SetEnabled(true);
  item->SetVisible(false);
  EXPECT_FALSE(item->UpdateParticles(16));
  // The age has not changed since the one accepted update, so both refused calls really left the
  // particles alone.
  EXPECT_FLOAT_EQ(warm + 16, ps->GetParticle(0).age);
  // The item's alpha reaches its particles.
  item->SetAlpha(0.25f);
  EXPECT_FLOAT_EQ(0.25f, ps->GetAlpha());

  // A script that is already over is not advanced.
  std::unique_ptr<VisualItem> burst = Item("{ particles = 'burst.lua' }");
  ASSERT_TRUE(burst->GetParticles());
  // The burst does not loop and its particles live 100 ms, so it ends within the two seconds that
  // run at construction.
  EXPECT_TRUE(burst->GetParticles()->IsDone());
  EXPECT_FALSE(burst->UpdateParticles(16));
  EXPECT_FALSE(Item("{}")->UpdateParticles(16));
}

TEST_F(VisualItemTest, ParticlesDrawAtTheItemsParticlePosition) {
  testsupport::WriteFile(ContentPath("dot.lua"),
                         "emitter = { loop = true, duration = 50, life = 100000, size = 6 }\n");
  std::unique_ptr<VisualItem> item = Item("{ particles = 'dot.lua', particles_x = 300, particles_y = 200 }");
  std::vector<uint32_t> px = Frame([&] { item->Draw(1, true, 0); });
  // A particle of size 6 is centred on the item's point: 300 minus 3 is 297, and 300 plus 3 is
  // 303.
  EXPECT_EQ(TRect(297, 197, 303, 203), LitBox(px, TRect(200, 100, 400, 300)));
  // Particles that already exist move along with the item. The region searched below still
  // includes the old place, so any left behind would widen the box.
  item->Move(TVec2(10, 20));
  px = Frame([&] { item->Draw(1, true, 0); });
  EXPECT_EQ(TRect(307, 217, 313, 223), LitBox(px, TRect(200, 100, 400, 300)));
}

// ---- placement, looks, copies ----------------------------------------------------------------

TEST_F(VisualItemTest, PlacementMovesImagesParticlesAndText) {
  std::unique_ptr<VisualItem> item = Item(
      std::string("{ image = { image = 'white.png', x = 0, y = 0 }, under_image = { image = 'red40.png', x = 100, y = 100 }, "
                  "particles = 'steady.lua', particles_x = 5, particles_y = 6, ") + kText + " }");
  // Move shifts the base values as well as the current ones. The white picture's centre goes from
  // (4, 4) to (14.5, 1.5), and so does its hot spot. Text takes only the whole part of the step:
  // 10 + 10 is 20, and 20 - 2 is 18.
  item->Move(TVec2(10.5f, -2.5f));
  EXPECT_EQ(TVec2(14.5f, 1.5f), item->GetImage()->GetPosition());
  EXPECT_EQ(TVec2(14.5f, 1.5f), item->GetImage()->GetHotSpot());
  EXPECT_EQ(TVec2(130.5f, 117.5f), item->GetUnderImage()->GetPosition());
  EXPECT_EQ(TVec3(15.5f, 3.5f, 0), item->GetParticlePosition());
  EXPECT_EQ(TVec3(15.5f, 3.5f, 0), item->GetParticleBasePosition());
  EXPECT_EQ(TRect(20, 18, 120, 58), item->GetTextRect());
  EXPECT_EQ(TRect(20, 18, 120, 58), item->GetTextBaseRect());

  // A relative position is added to the base and leaves the base alone: 14.5 + 1.9 is 16.4.
  // Setting another one later would start from the same base, not from the result of this one. The
  // text adds 1 and 2 to its base corner.
  item->SetPositionRelative(TVec2(1.9f, 2));
  EXPECT_EQ(TVec2(16.4f, 3.5f), item->GetImage()->GetPosition());
  EXPECT_EQ(TVec2(132.4f, 119.5f), item->GetUnderImage()->GetPosition());
  EXPECT_EQ(TVec3(17.4f, 5.5f, 0), item->GetParticlePosition());
  EXPECT_EQ(TRect(21, 20, 121, 60), item->GetTextRect());
  EXPECT_EQ(TRect(20, 18, 120, 58), item->GetTextBaseRect());

  // An absolute position puts the centre of each picture, the particles and the text's top-left on
  // the same point, so the spacing between the parts is lost. The hot spot stays, and later
  // relative positions still count from it.
  item->SetPosition(TVec2(300, 400.5f));
  EXPECT_EQ(TVec2(300, 400.5f), item->GetImage()->GetPosition());
  EXPECT_EQ(TVec2(300, 400.5f), item->GetUnderImage()->GetPosition());
  EXPECT_EQ(TVec3(300, 400.5f, 0), item->GetParticlePosition());
  EXPECT_EQ(TRect(300, 400, 400, 440), item->GetTextRect());
  EXPECT_EQ(TVec2(14.5f, 1.5f), item->GetImage()->GetHotSpot());
}

TEST_F(VisualItemTest, AlphaColourScaleAndTextureReachEveryPart) {
  std::unique_ptr<VisualItem> item = Item(std::string(
      "{ under_image = { image = 'red40.png' }, image = { image = 'green20.png' }, "
      "over_image = { image = 'blue10.png' }, ") + kText + " }");
  item->GetTextGraphic()->SetColor(TColor(0.2f, 0.4f, 0.6f, 0.8f));
  // The alpha replaces the old one and is not multiplied with it: the text goes from 0.8 to 0.5,
  // not to 0.4, and keeps its colour.
  item->SetAlpha(0.5f);
  for (Image* image : {item->GetUnderImage(), item->GetImage(), item->GetOverImage()})
    EXPECT_EQ(0.5f, image->GetAlpha());
  EXPECT_EQ(TColor(0.2f, 0.4f, 0.6f, 0.5f), item->GetTextGraphic()->GetColor());
  // Pictures take the whole colour, including its alpha of 0.1. The text takes only red, green and
  // blue and keeps the 0.5 set before.
  item->SetColor(TColor(1, 0, 0.5f, 0.1f));
  for (Image* image : {item->GetUnderImage(), item->GetImage(), item->GetOverImage()})
    EXPECT_EQ(TColor(1, 0, 0.5f, 0.1f), image->GetColor());
  EXPECT_EQ(TColor(1, 0, 0.5f, 0.5f), item->GetTextGraphic()->GetColor());

  // With false only the main picture is scaled; with true the under and over pictures follow.
  item->SetScale(TVec2(2, 3), false);
  EXPECT_EQ(TVec2(2, 3), item->GetImage()->GetScale());
  EXPECT_EQ(TVec2(1, 1), item->GetUnderImage()->GetScale());
  EXPECT_EQ(TVec2(1, 1), item->GetOverImage()->GetScale());
  item->SetScale(TVec2(0.5f, 0.5f), true);
  for (Image* image : {item->GetUnderImage(), item->GetImage(), item->GetOverImage()})
    EXPECT_EQ(TVec2(0.5f, 0.5f), image->GetScale());

  // The offset keeps only its fraction, 0.5 of 1.5, and setting it makes the pictures draw as
  // quads.
  item->SetTextureOffset(TVec2(1.5f, 0));
  for (Image* image : {item->GetUnderImage(), item->GetImage(), item->GetOverImage()}) {
    EXPECT_TRUE(image->IsDrawnAsQuad());
    EXPECT_EQ(TVec2(0.5f, 0), image->GetTextureOffsetFraction());
  }
}

TEST_F(VisualItemTest, CopiesOwnTheirImagesAndLeaveParticlesAndTextBehind) {
  std::unique_ptr<VisualItem> item = Item(std::string(
      "{ name = 'zoo_cat', index = 3, selectable = false, visibility_layers = 5, "
      "clipping_rectangle = { x = 1, y = 2, width = 3, height = 4 }, "
      "image = { image = 'green20.png' }, over_image = { image = 'blue10.png' }, "
      "particles = 'steady.lua', particles_x = 9, ") + kText + " }");
  item->SetRotation(1.5f);
  item->SetEnabled(false);
  // The source has no under image, so the copy has none either. Its particles and text do exist,
  // and the copy leaves them out by rule, along with their positions.
  VisualItem copy(*item);
  EXPECT_EQ("zoo_cat", copy.GetName());
  EXPECT_EQ(3, copy.GetIndex());
  EXPECT_FALSE(copy.IsEnabled());
  EXPECT_FALSE(copy.IsSelectable());
  EXPECT_TRUE(copy.IsVisible());
  EXPECT_EQ(5, copy.GetVisibilityLayers());
  EXPECT_EQ(1.5f, copy.GetRotation());
  EXPECT_TRUE(copy.IsClipEnabled());
  EXPECT_EQ(TRect(1, 2, 4, 6), copy.GetClipRect());
  EXPECT_EQ(nullptr, copy.GetUnderImage());
  ASSERT_TRUE(copy.GetImage() && copy.GetOverImage());
  EXPECT_NE(item->GetImage(), copy.GetImage());
  // The sprites differ as well as the images, so neither item draws through an object of the
  // other.
  EXPECT_NE(item->GetImage()->GetSprite(), copy.GetImage()->GetSprite());
  EXPECT_EQ(nullptr, copy.GetParticles());
  EXPECT_EQ(nullptr, copy.GetTextGraphic());
  // The source was given particles_x 9, yet the copy starts from zero.
  EXPECT_EQ(TVec3(), copy.GetParticlePosition());
  EXPECT_EQ(TRect(), copy.GetTextRect());
  // The copy is changed and the source is then checked: its picture must still have its centre at
  // (10, 10) and an alpha of 1.
  copy.SetPosition(TVec2(500, 500));
  copy.SetAlpha(0.1f);
  EXPECT_EQ(TVec2(10, 10), item->GetImage()->GetPosition());
  EXPECT_EQ(1.0f, item->GetImage()->GetAlpha());
}

TEST_F(VisualItemTest, OneImageItemsPlaceTheCentreOrTheTopLeft) {
  // With true the point is taken as the centre. With false, as below, it is the top-left corner,
  // so half of the 20 x 20 picture is added: (110, 210).
  VisualItem asIs("green20.png", "hud_icon", 100, 200, true);
  EXPECT_EQ("hud_icon", asIs.GetName());
  EXPECT_EQ(-1, asIs.GetIndex());
  EXPECT_TRUE(asIs.IsEnabled() && asIs.IsVisible() && asIs.IsSelectable());
  EXPECT_EQ(1, asIs.GetVisibilityLayers());
  EXPECT_EQ(TVec2(100, 200), asIs.GetImage()->GetPosition());
  // The hot spot remains the centre of the picture as loaded at the origin; the constructor's
  // point does not move it.
  EXPECT_EQ(TVec2(10, 10), asIs.GetImage()->GetHotSpot());

  VisualItem corner("green20.png", "", 100, 200, false);
  EXPECT_EQ(TVec2(110, 210), corner.GetImage()->GetPosition());
  // Relative positions are measured from where the file loaded.
  corner.SetPositionRelative(TVec2(5, 5));
  // 10 + 5 is 15: the point given to the constructor plays no part in a relative position.
  EXPECT_EQ(TVec2(15, 15), corner.GetImage()->GetPosition());
  const std::vector<uint32_t> px = Frame([&] { asIs.Draw(1, true, 0); });
  EXPECT_EQ(TRect(90, 190, 110, 210), LitBox(px, TRect(0, 100, 300, 300)));
}

}  // namespace
