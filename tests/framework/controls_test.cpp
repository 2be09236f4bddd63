// The framework's controls: check boxes and push buttons answering clicks with messages
// and commands, sliders dragged by the mouse, labels, and what each draws.
#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#endif

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fw/controls.h"
#include "fw/file.h"
#include "fw/flash.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/time.h"
#include "fw/windowmanager.h"
#include "test_support.h"

namespace {

struct Heard {
  uint32_t type;
  std::string name;
  float value;
  bool on;  // a button's on state when its message arrived
};
std::vector<Heard> gHeard;

// The dialog body the controls sit in: it records every message that reaches it.
class Recorder : public TWindow {
  FW_DECLARE_WINDOW(Recorder)
 public:
  bool OnMessage(TMessage* m) override {
    bool on = false;
    if (m->mSource && m->mSource->IsKindOf(TButton::ClassId()))
      on = static_cast<TButton*>(m->mSource)->IsOn();
    gHeard.push_back({m->mType, m->mName, m->mValue, on});
    return true;
  }
};
FW_DEFINE_WINDOW(Recorder, TWindow)

const char* kDialog =
    "dialog = { type = 'Recorder', name = 'body', modal_name = 'options', x = 100, y = 100,"
    "  w = 400, h = 300, children = {"
    "    { type = 'TButton', name = 'check_mute', checkbox = true, x = 10, y = 10, w = 40, h = 40 },"
    "    { type = 'TButton', name = 'ok', x = 100, y = 10, w = 80, h = 30, text = 'OK',"
    "      command = 'okClicks = (okClicks or 0) + 1' },"
    "    { type = 'TSlider', name = 'slider_music', x = 10, y = 100, w = 220, h = 20,"
    "      thumb_w = 20, value = 0.25 },"
    "    { type = 'TText', name = 'label_0', x = 10, y = 200, w = 200, h = 30, text = 'Anna' },"
    "  } }";

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gHeard.clear();
    fw::TimeSource::UseVirtual(0);
    fw::Content::SetRoot(testsupport::MakeTempDir("controls"));
    wm_.reset(new TWindowManager());
    RegisterFrameworkControls(wm_.get());
    wm_->AddWindowType("Recorder", &Recorder::Factory);
    ASSERT_TRUE(wm_->GetScript()->DoLuaString(kDialog));
    std::unique_ptr<TLuaTable> style(wm_->GetScript()->GetGlobalTable("dialog"));
    ASSERT_NE(wm_->PushModal(style.get()), nullptr);
    TWindow* root = wm_->GetRoot();
    check_ = dynamic_cast<TButton*>(root->GetChildWindow("check_mute"));
    ok_ = dynamic_cast<TButton*>(root->GetChildWindow("ok"));
    slider_ = dynamic_cast<TSlider*>(root->GetChildWindow("slider_music"));
    label_ = dynamic_cast<TText*>(root->GetChildWindow("label_0"));
    ASSERT_TRUE(check_ && ok_ && slider_ && label_);
  }
  void TearDown() override { wm_.reset(); }

  void Mouse(uint32_t type, int x, int y) {
    TEvent e;
    e.mType = type;
    e.mPoint = TPoint(x, y);
    wm_->HandleEvent(e);
  }
  // Screen coordinates: the dialog body is at (100, 100).
  void Click(int x, int y) {
    Mouse(TEvent::kMouseDown, x, y);
    Mouse(TEvent::kMouseUp, x, y);
  }
  double Global(const char* name) {
    lua_State* L = wm_->GetScript()->GetState();
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    const double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
  }

  std::unique_ptr<TWindowManager> wm_;
  TButton* check_ = nullptr;
  TButton* ok_ = nullptr;
  TSlider* slider_ = nullptr;
  TText* label_ = nullptr;
};

TEST_F(ControlsTest, ControlsHaveTheirClassIdentity) {
  EXPECT_TRUE(check_->IsKindOf(TButton::ClassId()));
  EXPECT_TRUE(check_->IsKindOf(TWindow::ClassId()));
  EXPECT_FALSE(check_->IsKindOf(TSlider::ClassId()));
  EXPECT_TRUE(slider_->IsKindOf(TSlider::ClassId()));
  EXPECT_FALSE(slider_->IsKindOf(TButton::ClassId()));
  EXPECT_TRUE(label_->IsKindOf(TText::ClassId()));
  EXPECT_STREQ(check_->GetClassName(), "TButton");
  EXPECT_STREQ(slider_->GetClassName(), "TSlider");
  EXPECT_STREQ(label_->GetClassName(), "TText");
  EXPECT_TRUE(check_->IsCheckBox());
  EXPECT_FALSE(ok_->IsCheckBox());
}

TEST_F(ControlsTest, AClickOnACheckBoxTogglesItAndSendsAButtonMessage) {
  EXPECT_FALSE(check_->IsOn());
  Click(120, 120);
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_EQ(gHeard[0].type, uint32_t(TMessage::kButtonPress));
  EXPECT_EQ(gHeard[0].name, "check_mute");
  EXPECT_TRUE(gHeard[0].on) << "the message must see the new state";
  EXPECT_TRUE(check_->IsOn());
  Click(120, 120);
  ASSERT_EQ(gHeard.size(), 2u);
  EXPECT_FALSE(gHeard[1].on);
  EXPECT_FALSE(check_->IsOn());
  // SetOn changes the state quietly.
  check_->SetOn(true);
  EXPECT_TRUE(check_->IsOn());
  EXPECT_EQ(gHeard.size(), 2u);
}

TEST_F(ControlsTest, OnlyAPressAndReleaseOnAnEnabledButtonIsAClick) {
  struct Case {
    const char* what;
    TPoint down, up;
    bool enabled;
    bool clicks;
  } cases[] = {
      {"inside", {120, 120}, {125, 125}, true, true},
      {"released outside", {120, 120}, {300, 300}, true, false},
      {"pressed outside, released inside", {300, 300}, {120, 120}, true, false},
      {"not clickable", {120, 120}, {120, 120}, false, false},
  };
  for (const Case& c : cases) {
    gHeard.clear();
    check_->SetOn(false);
    check_->SetEnabled(c.enabled);
    Mouse(TEvent::kMouseDown, c.down.x, c.down.y);
    Mouse(TEvent::kMouseMove, c.up.x, c.up.y);
    Mouse(TEvent::kMouseUp, c.up.x, c.up.y);
    EXPECT_EQ(gHeard.size(), c.clicks ? 1u : 0u) << c.what;
    EXPECT_EQ(check_->IsOn(), c.clicks) << c.what;
    EXPECT_FALSE(check_->IsPressed()) << c.what;
  }
  // The window flag is the switch the profile dialog uses.
  check_->SetFlags(check_->GetFlags() | TWindow::kClickable);
  EXPECT_TRUE(check_->IsEnabled());
}

TEST_F(ControlsTest, AButtonRunsItsCommandAfterItsMessage) {
  ASSERT_TRUE(wm_->GetScript()->DoLuaString("okClicks = 0"));
  Click(240, 120);
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_EQ(gHeard[0].name, "ok");
  EXPECT_FALSE(gHeard[0].on);
  EXPECT_EQ(Global("okClicks"), 1.0);
  Click(240, 120);
  EXPECT_EQ(Global("okClicks"), 2.0);
  EXPECT_EQ(ok_->GetText(), "OK");
}

TEST_F(ControlsTest, ACommandMayCloseTheButtonsOwnDialog) {
  ok_->SetCommand("PopModal('options')");
  Click(240, 120);
  EXPECT_EQ(wm_->GetTopModalWindow(), nullptr);
  EXPECT_EQ(wm_->GetRoot()->GetChildWindow("ok"), nullptr);
}

TEST_F(ControlsTest, DraggingASliderSendsItsNewValue) {
  // Track 220 px with a 20 px thumb: 200 px of travel. The value starts at 0.25, so the
  // thumb covers x 50..70 of the slider (screen 160..180 at y 210).
  EXPECT_FLOAT_EQ(slider_->GetValue(), 0.25f);
  EXPECT_EQ(slider_->GetThumbRect(), TRect(50, 0, 70, 20));
  Mouse(TEvent::kMouseDown, 165, 210);  // 5 px into the thumb
  EXPECT_TRUE(gHeard.empty()) << "grabbing the thumb changes nothing";
  EXPECT_TRUE(slider_->IsDragging());
  Mouse(TEvent::kMouseMove, 215, 210);  // +50 px: +0.25
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_EQ(gHeard[0].type, uint32_t(TMessage::kSliderChange));
  EXPECT_EQ(gHeard[0].name, "slider_music");
  EXPECT_FLOAT_EQ(gHeard[0].value, 0.5f);
  EXPECT_FLOAT_EQ(slider_->GetValue(), 0.5f);
  // The drag goes on outside the slider and clamps at the end.
  Mouse(TEvent::kMouseMove, 600, 500);
  ASSERT_EQ(gHeard.size(), 2u);
  EXPECT_FLOAT_EQ(gHeard[1].value, 1.0f);
  Mouse(TEvent::kMouseMove, 700, 500);  // still at the end: no new message
  EXPECT_EQ(gHeard.size(), 2u);
  Mouse(TEvent::kMouseUp, 700, 500);
  EXPECT_FALSE(slider_->IsDragging());
  Mouse(TEvent::kMouseMove, 120, 210);  // after the release the thumb stays
  EXPECT_EQ(gHeard.size(), 2u);
  EXPECT_FLOAT_EQ(slider_->GetValue(), 1.0f);

  // A click on the track brings the thumb's middle there.
  gHeard.clear();
  Click(140, 210);  // slider x 30: thumb left 20 -> 0.1
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_NEAR(gHeard[0].value, 0.1f, 1e-6);
}

TEST_F(ControlsTest, SetValueIsQuietUnlessAskedAndStaysInRange) {
  slider_->SetValue(0.75f, false);
  EXPECT_FLOAT_EQ(slider_->GetValue(), 0.75f);
  EXPECT_TRUE(gHeard.empty());
  slider_->SetValue(3.0f, false);
  EXPECT_FLOAT_EQ(slider_->GetValue(), 1.0f);
  slider_->SetValue(-1.0f, true);
  EXPECT_FLOAT_EQ(slider_->GetValue(), 0.0f);
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_FLOAT_EQ(gHeard[0].value, 0.0f);
  slider_->SetValue(0.0f, true);  // unchanged: no message
  EXPECT_EQ(gHeard.size(), 1u);
}

TEST_F(ControlsTest, LabelsShowTheirTextAndLetClicksThrough) {
  EXPECT_EQ(label_->GetText(), "Anna");
  label_->SetText("Bert");
  EXPECT_EQ(label_->GetText(), "Bert");
  // A click on the label reaches the dialog body under it, not the label.
  TEvent e;
  e.mType = TEvent::kMouseMove;
  e.mPoint = TPoint(150, 310);
  wm_->HandleEvent(e);
  EXPECT_EQ(wm_->GetWindowUnderMouse()->GetName(), "body");
}

TEST(FlashHostTest, MoviesNeverPlay) {
  TFlashHost host("movies/intro.swf");
  EXPECT_FALSE(host.Start(false, false, false));
  EXPECT_FALSE(host.IsPlaying());
  host.Stop();
  host.Stop();
  EXPECT_FALSE(host.IsPlaying());
  EXPECT_EQ(host.GetFile(), "movies/intro.swf");
}

// --- drawing ---------------------------------------------------------------------------


// A headless 200 x 200 display on `dir` that keeps its frames, with the style in the
// statement `style` (which sets the global s) opened as a modal window; null on failure.
TPlatform* OpenDrawnScreen(const std::string& dir, const char* style) {
  TPlatform::Options o;
  o.headless = true;
  o.contentDir = dir;
  o.logFile = dir + "/log.txt";
  TPlatform* p = TPlatform::Startup(o);
  if (!p || !p->SetDisplay(200, 200, false)) return nullptr;
  TRenderer::GetInstance()->SetOption("capture_frames", "1");
  TWindowManager* wm = p->GetWindowManager();
  if (!wm->GetScript()->DoLuaString(style)) return nullptr;
  std::unique_ptr<TLuaTable> table(wm->GetScript()->GetGlobalTable("s"));
  return table && wm->PushModal(table.get()) ? p : nullptr;
}

// A button draws the picture of its state, with the fallbacks the content relies on.
TEST(ControlsDrawTest, ButtonsDrawThePictureOfTheirState) {
  const std::string dir = testsupport::MakeTempDir("controls_draw");
  ASSERT_TRUE(testsupport::WriteSolidPng(dir + "/n.png", 0xffff0000));   // normal: red
  ASSERT_TRUE(testsupport::WriteSolidPng(dir + "/o.png", 0xff00ff00));   // over: green
  ASSERT_TRUE(testsupport::WriteSolidPng(dir + "/on.png", 0xff0000ff));  // on: blue
  TPlatform* p = OpenDrawnScreen(dir,
      "s = { type = 'TWindow', name = 'screen', modal_name = 'm', x = 0, y = 0, w = 200, h = 200,"
      "  children = { { type = 'TButton', name = 'b', checkbox = true, x = 50, y = 50,"
      "    image = 'n.png', over_image = 'o.png', on_image = 'on.png' },"
      "   { type = 'TImage', name = 'pic', x = 150, y = 150, image = 'o.png' } } }");
  ASSERT_NE(p, nullptr);
  TRenderer* r = TRenderer::GetInstance();
  TWindowManager* wm = p->GetWindowManager();
  TButton* b = dynamic_cast<TButton*>(wm->GetRoot()->GetChildWindow("b"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetWindowRect(), TRect(50, 50, 58, 58)) << "the size comes from the picture";

  auto pixel = [&](int x, int y) {
    p->RunFrame();
    const std::vector<uint32_t>& f = r->GetLastFrame();
    return f.size() == 200u * 200u ? f[size_t(y) * 200 + size_t(x)] & 0xffffff : 0xdeadu;
  };
  auto move = [&](int x, int y, uint32_t type = TEvent::kMouseMove) {
    TEvent e;
    e.mType = type;
    e.mPoint = TPoint(x, y);
    wm->HandleEvent(e);
  };
  EXPECT_EQ(pixel(54, 54), 0xff0000u);
  EXPECT_EQ(pixel(153, 153), 0x00ff00u);  // the plain picture
  move(54, 54);
  EXPECT_EQ(pixel(54, 54), 0x00ff00u);  // over
  move(54, 54, TEvent::kMouseDown);
  EXPECT_EQ(pixel(54, 54), 0x00ff00u);  // pressed falls back to over
  move(54, 54, TEvent::kMouseUp);
  EXPECT_TRUE(b->IsOn());
  EXPECT_EQ(pixel(54, 54), 0x0000ffu);  // on (its over state falls back to on_image)
  move(10, 10);
  EXPECT_EQ(pixel(54, 54), 0x0000ffu);
  b->SetOn(false);
  EXPECT_EQ(pixel(54, 54), 0xff0000u);
  TPlatform::Shutdown();
}

// A slider draws its track and its thumb where its value puts it; a label draws its text
// inside its box.
TEST(ControlsDrawTest, SlidersAndLabelsDrawWhereTheirStateSays) {
  const std::string dir = testsupport::MakeTempDir("controls_draw2");
  ASSERT_TRUE(testsupport::WriteSolidPng(dir + "/track.png", 0xff0000ff, 100, 10));  // blue
  ASSERT_TRUE(testsupport::WriteSolidPng(dir + "/thumb.png", 0xffffff00, 10, 10));   // yellow
  TPlatform* p = OpenDrawnScreen(dir,
      "s = { type = 'TWindow', name = 'screen', modal_name = 'm', x = 0, y = 0, w = 200, h = 200,"
      "  children = { { type = 'TSlider', name = 'sl', x = 50, y = 20, track = 'track.png',"
      "    thumb = 'thumb.png', value = 0 },"
      "   { type = 'TText', name = 'label', x = 20, y = 100, w = 160, h = 60, text = 'Label',"
      "     color = { 1, 1, 1 }, font_size = 24 } } }");
  ASSERT_NE(p, nullptr);
  TRenderer* r = TRenderer::GetInstance();
  TWindowManager* wm = p->GetWindowManager();
  TSlider* sl = dynamic_cast<TSlider*>(wm->GetRoot()->GetChildWindow("sl"));
  ASSERT_NE(sl, nullptr);
  EXPECT_EQ(sl->GetWindowRect(), TRect(50, 20, 150, 30)) << "the size comes from the track";

  auto frame = [&]() {
    p->RunFrame();
    std::vector<uint32_t> f = r->GetLastFrame();
    if (f.size() != 200u * 200u) f.assign(200u * 200u, 0xdeadu);
    for (uint32_t& px : f) px &= 0xffffff;
    return f;
  };
  auto at = [](const std::vector<uint32_t>& f, int x, int y) { return f[size_t(y) * 200 + size_t(x)]; };
  // Value 0: the thumb at the left end (slider x 0..10), the track beyond it.
  std::vector<uint32_t> f = frame();
  EXPECT_EQ(at(f, 55, 25), 0xffff00u);
  EXPECT_EQ(at(f, 100, 25), 0x0000ffu);
  EXPECT_EQ(at(f, 145, 25), 0x0000ffu);
  EXPECT_EQ(at(f, 45, 25), 0u);
  // Value 1: travel 90 px, the thumb at slider x 90..100.
  sl->SetValue(1.0f, false);
  f = frame();
  EXPECT_EQ(at(f, 55, 25), 0x0000ffu);
  EXPECT_EQ(at(f, 145, 25), 0xffff00u);
  // The label's ink lies inside its box and centred in it (align 5).
  int left = 200, right = -1, top = 200, bottom = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (y > 40 && at(f, x, y) != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GT(right, left) << "the label drew nothing";
  EXPECT_GE(left, 20);
  EXPECT_LE(right, 180);
  EXPECT_GE(top, 100);
  EXPECT_LE(bottom, 160);
  EXPECT_NEAR((left + right) / 2.0, 100, 3);
  EXPECT_NEAR((top + bottom) / 2.0, 130, 4);
  TPlatform::Shutdown();
}

}  // namespace
