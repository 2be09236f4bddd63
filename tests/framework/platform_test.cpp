// The frame pump of a headless platform (idle frames, queued and posted events, tasks,
// input scripts), and the clock and random-number primitives every later part relies on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/prefs.h"
#include "fw/script.h"
#include "fw/task.h"
#include "fw/time.h"
#include "fw/windowmanager.h"
#include "test_support.h"

namespace {

std::vector<std::string> gTrace;

// A task that logs each run and ends itself after `runs` runs (0: never).
class CountingTask : public TTask {
 public:
  CountingTask(std::string name, int runs, bool* deleted = nullptr)
      : name_(std::move(name)), left_(runs), deleted_(deleted) {}
  ~CountingTask() override {
    if (deleted_) *deleted_ = true;
  }
  bool Ready() override { return ready; }
  bool Run() override {
    gTrace.push_back("run " + name_);
    if (orphanOther) TPlatform::GetInstance()->OrphanTask(orphanOther);
    return left_ == 0 || --left_ > 0;
  }
  bool ready = true;
  TTask* orphanOther = nullptr;

 private:
  std::string name_;
  int left_;
  bool* deleted_;
};

// A window that counts its animation calls.
class Animated : public TWindow {
  FW_DECLARE_WINDOW(Animated)
 public:
  void Init(TWindowStyle& style) override {
    TWindow::Init(style);
    StartWindowAnimation();
  }
  bool OnTaskAnimate() override {
    gTrace.push_back("animate " + GetName());
    return true;
  }
};
FW_DEFINE_WINDOW(Animated, TWindow)

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gTrace.clear();
    dir_ = testsupport::MakeTempDir("platform");
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = dir_;
    o.prefsDir = dir_ + "/prefs";
    o.stepMs = 25;
    if (!input_.empty()) {
      o.inputFile = dir_ + "/input.txt";
      testsupport::WriteFile(o.inputFile, input_);
    }
    platform_ = TPlatform::Startup(o);
    ASSERT_NE(platform_, nullptr);
  }
  void TearDown() override { TPlatform::Shutdown(); }

  TEvent Next() {
    TEvent e;
    platform_->GetEvent(e);
    return e;
  }

  std::string dir_;
  std::string input_;
  TPlatform* platform_ = nullptr;
};

TEST_F(PlatformTest, AnIdlePumpRunsOneFrameAndAnswersAnIdleEvent) {
  TWindowManager* wm = platform_->GetWindowManager();
  wm->AddWindowType("Animated", &Animated::Factory);
  ASSERT_TRUE(wm->GetScript()->DoLuaString("OpenModal{ type = 'Animated', name = 'screen' }"));
  platform_->AdoptTask(new CountingTask("t", 0));
  const uint32_t t0 = fw::TimeSource::NowMs();
  const uint32_t f0 = platform_->GetFrameCount();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Next().mType, uint32_t(TEvent::kIdle));
    EXPECT_EQ(platform_->GetFrameCount(), f0 + uint32_t(i));
    EXPECT_EQ(fw::TimeSource::NowMs(), t0 + 25u * uint32_t(i));  // --step per frame
  }
  // Each frame: the tasks, then the animating windows.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"run t", "animate screen", "run t", "animate screen",
                                               "run t", "animate screen"}));
}

TEST_F(PlatformTest, WaitingEventsComeFirstAndAPostedQuitComesBackAsTypeFour) {
  TEvent key;
  key.mType = TEvent::kKey;
  key.mKey = TEvent::kEscape;
  platform_->PostEvent(key);
  TMessage quit;
  quit.mType = TMessage::kQuitNow;
  quit.mName = "Quit";
  platform_->PostMessage(quit);
  const uint32_t f0 = platform_->GetFrameCount();
  TEvent e = Next();
  EXPECT_EQ(e.mType, uint32_t(TEvent::kKey));
  EXPECT_EQ(e.mKey, uint32_t(TEvent::kEscape));
  EXPECT_EQ(Next().mType, uint32_t(TEvent::kQuit));
  EXPECT_EQ(platform_->GetFrameCount(), f0) << "no frame runs while events wait";
  EXPECT_EQ(Next().mType, uint32_t(TEvent::kIdle));
  EXPECT_EQ(platform_->GetFrameCount(), f0 + 1);
  // The script form the content uses.
  ASSERT_TRUE(platform_->GetWindowManager()->GetScript()->DoLuaString(
      "PostMessage( CreateNamedMessage( kQuitNow, \"Quit\" ) )"));
  EXPECT_EQ(Next().mType, uint32_t(TEvent::kQuit));
}

TEST_F(PlatformTest, TasksRunUntilTheyEndOrAreOrphaned) {
  bool endedDeleted = false, orphanDeleted = false;
  CountingTask* ending = new CountingTask("ending", 2, &endedDeleted);
  CountingTask* orphan = new CountingTask("orphan", 0, &orphanDeleted);
  CountingTask* sleepy = new CountingTask("sleepy", 0);
  sleepy->ready = false;
  platform_->AdoptTask(ending);
  platform_->AdoptTask(orphan);
  platform_->AdoptTask(sleepy);
  platform_->AdoptTask(orphan);  // adopting twice does not run it twice
  Next();
  EXPECT_EQ(gTrace, (std::vector<std::string>{"run ending", "run orphan"}));
  Next();  // the second run of "ending" answers false: it is deleted
  EXPECT_TRUE(endedDeleted);
  platform_->OrphanTask(orphan);
  sleepy->ready = true;
  gTrace.clear();
  Next();
  Next();
  EXPECT_EQ(gTrace, (std::vector<std::string>{"run sleepy", "run sleepy"}));
  // An orphaned task is the caller's again: not run, not deleted.
  EXPECT_FALSE(orphanDeleted);
  delete orphan;
  EXPECT_TRUE(orphanDeleted);

  // A task orphaned by an earlier one in the same frame is skipped at once.
  CountingTask* victim = new CountingTask("victim", 0);
  sleepy->orphanOther = victim;
  platform_->AdoptTask(victim);
  gTrace.clear();
  Next();
  EXPECT_EQ(gTrace, (std::vector<std::string>{"run sleepy"}));
  delete victim;
}

// Headless there is no full screen: the mode asked for is refused and IsFullscreen says
// what was actually taken.
TEST_F(PlatformTest, IsFullscreenAnswersTheModeActuallyTaken) {
  ASSERT_TRUE(platform_->SetDisplay(1024, 768, true));
  EXPECT_FALSE(platform_->IsFullscreen());
  EXPECT_EQ(platform_->GetDisplayWidth(), 1024);
  EXPECT_EQ(platform_->GetDisplayHeight(), 768);
  EXPECT_FALSE(platform_->SetFullscreen(true));
  EXPECT_FALSE(platform_->IsFullscreen());
  EXPECT_TRUE(platform_->SetFullscreen(false));
  // The mode did not change, so no display-change event is waiting.
  EXPECT_EQ(Next().mType, uint32_t(TEvent::kIdle));
}

class PlatformInputTest : public PlatformTest {
 protected:
  void SetUp() override {
    input_ =
        "0 close\n"
        "50 deactivate\n"
        "50 activate\n"
        "100 click 30 40\n";
    PlatformTest::SetUp();
  }
};

TEST_F(PlatformInputTest, InputScriptEventsArriveAtTheirVirtualTimes) {
  std::vector<std::pair<uint32_t, TEvent>> got;  // (time, event), idle events left out
  for (int i = 0; i < 20; ++i) {
    const TEvent e = Next();
    if (e.mType != TEvent::kIdle) got.push_back({fw::TimeSource::NowMs(), e});
  }
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0].first, 0u);
  EXPECT_EQ(got[0].second.mType, uint32_t(TEvent::kClose));
  // Step 25: the first GetEvent at or after 50 ms delivers both activation changes.
  EXPECT_EQ(got[1].first, 50u);
  EXPECT_EQ(got[1].second.mType, uint32_t(TEvent::kActivate));
  EXPECT_EQ(got[1].second.mKey, 0u);
  EXPECT_EQ(got[2].second.mType, uint32_t(TEvent::kActivate));
  EXPECT_EQ(got[2].second.mKey, 1u);
  EXPECT_EQ(got[3].first, 100u);
  EXPECT_EQ(got[3].second.mType, uint32_t(TEvent::kMouseMove));
  EXPECT_EQ(got[4].second.mType, uint32_t(TEvent::kMouseDown));
  EXPECT_EQ(got[5].second.mType, uint32_t(TEvent::kMouseUp));
  EXPECT_EQ(got[5].second.mPoint, TPoint(30, 40));
  EXPECT_EQ(platform_->GetMousePosition(), TPoint(30, 40));
}

// Without --prefs, preferences live under $XDG_DATA_HOME/<publisher>/morvanto, or under
// ~/.local/share/... when it is not set.
TEST(PlatformPrefsFolderTest, TheDefaultFollowsXdgDataHomeThenHome) {
  const std::string dir = testsupport::MakeTempDir("prefs-default");
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string keepXdg = oldXdg ? oldXdg : "", keepHome = oldHome ? oldHome : "";
  const std::string keepPublisher = TPlatform::GetConfig(TPlatform::kPublisherName);
  TPlatform::SetConfig(TPlatform::kPublisherName, "Test Publisher");
  TPlatform::Options o;
  o.headless = true;
  o.contentDir = dir;
  struct Case {
    const char* xdg;  // null: unset
    std::string expected;
  } cases[] = {
      {"/xdg/data", "/xdg/data/Test Publisher/morvanto"},
      {nullptr, dir + "/.local/share/Test Publisher/morvanto"},
      {"", dir + "/.local/share/Test Publisher/morvanto"},
  };
  setenv("HOME", dir.c_str(), 1);
  for (const Case& c : cases) {
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
    else unsetenv("XDG_DATA_HOME");
    ASSERT_NE(TPlatform::Startup(o), nullptr);
    EXPECT_EQ(fw::PrefsFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    TPlatform::Shutdown();
  }
  if (oldXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  if (oldHome) setenv("HOME", keepHome.c_str(), 1);
  TPlatform::SetConfig(TPlatform::kPublisherName, keepPublisher);
}

TEST(ClockTest, StartPauseResetAndTheModalHold) {
  fw::TimeSource::UseVirtual(5000);
  TClock c;
  fw::TimeSource::Advance(100);
  EXPECT_EQ(c.GetTime(), 0u) << "a new clock is stopped";
  EXPECT_TRUE(c.IsPaused());
  c.Start();
  fw::TimeSource::Advance(30);
  EXPECT_EQ(c.GetTime(), 30u);
  c.Start();  // starting a running clock changes nothing
  fw::TimeSource::Advance(20);
  EXPECT_EQ(c.GetTime(), 50u);
  c.Pause();
  fw::TimeSource::Advance(1000);
  EXPECT_EQ(c.GetTime(), 50u);
  c.Start();
  fw::TimeSource::Advance(10);
  EXPECT_EQ(c.GetTime(), 60u);
  // The hold and the pause are separate: releasing the hold does not undo a pause.
  c.Suspend();
  fw::TimeSource::Advance(10);
  EXPECT_EQ(c.GetTime(), 60u);
  c.Pause();
  c.Resume();
  fw::TimeSource::Advance(10);
  EXPECT_EQ(c.GetTime(), 60u);
  c.Start();
  fw::TimeSource::Advance(10);
  EXPECT_EQ(c.GetTime(), 70u);
  c.Reset();
  EXPECT_EQ(c.GetTime(), 0u);
  fw::TimeSource::Advance(10);
  EXPECT_EQ(c.GetTime(), 0u) << "reset leaves the clock stopped";
}

TEST(RandomTest, OneSeedGivesOneSequenceInRange) {
  auto draw = [](uint32_t seed) {
    TRandom r(seed);
    std::vector<double> v;
    for (int i = 0; i < 1000; ++i) v.push_back(r.RandDouble());
    for (int i = 0; i < 100; ++i) v.push_back(double(r.Rand32()));
    return v;
  };
  const std::vector<double> a = draw(42), b = draw(42), c = draw(43);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  double lo = 1, hi = 0, sum = 0;
  for (int i = 0; i < 1000; ++i) {
    lo = std::min(lo, a[i]);
    hi = std::max(hi, a[i]);
    sum += a[i];
  }
  EXPECT_GE(lo, 0.0);
  EXPECT_LT(hi, 1.0);
  EXPECT_NEAR(sum / 1000, 0.5, 0.05);
  // Reseeding restarts the sequence.
  TRandom r(7);
  const uint32_t first = r.Rand32();
  r.Rand32();
  r.Seed(7);
  EXPECT_EQ(r.Rand32(), first);
  // Inclusive ranges reach both ends and nothing outside.
  bool low = false, high = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.RandRange(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    low |= v == -2;
    high |= v == 2;
  }
  EXPECT_TRUE(low && high);
}

}  // namespace
