// Effects and effect lists on a stepped virtual clock: start, update, the blocking count,
// drawing order, disposal and keep-alive, skipping, chains with and without a head,
// clearing with pending chains, effects that leave or join during a walk, and effect
// sounds.
#include "toolkit/effect_list.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell/sound_fixture.h"
#include "fw/time.h"
#include "shell/extended_sound.h"

namespace morvanto {
namespace {

// Writes what happens to it into a shared log: "<name>:start", "<name>:update",
// "<name>:finished", "<name>:predraw", "<name>:draw", "<name>:deleted".
class LoggingEffect : public Effect {
 public:
  // The clock and the log are borrowed, so both must outlive the effect. The log may be null, as
  // in the sound tests, and then nothing is recorded.
  LoggingEffect(const std::string& name, uint32_t ms, TClock* clock,
                std::vector<std::string>* log, bool blocking = false,
                const str& sound = "")
      : Effect(ms, clock, blocking, sound), mName(name), mLog(log) {}
  // This body runs before the base destructor, so an effect's own "deleted" entry comes ahead of
  // anything the base class sets off while it goes, such as the disposal of a chain.
  ~LoggingEffect() override { Note("deleted"); }

  void Start() override {
    Note("start");
    Effect::Start();
  }
  // The base result is held in a local before the hook runs, so the return reads no member even
  // when the hook has emptied the list that holds this effect.
  bool Update() override {
    Note("update");
    const bool running = Effect::Update();
    if (onUpdate) onUpdate();
    return running;
  }
  // The entry is written before the hook runs, so effects added by the hook log their start after
  // it.
  void OnFinished() override {
    Note("finished");
    if (onFinished) onFinished();
  }
  void PreDraw() override { Note("predraw"); }
  void Draw() override { Note("draw"); }

  std::function<void()> onUpdate;
  std::function<void()> onFinished;

 private:
  void Note(const char* what) {
    if (mLog) mLog->push_back(mName + ":" + what);
  }
  std::string mName;
  std::vector<std::string>* mLog;
};

class EffectListTest : public ::testing::Test {
 protected:
  // Virtual time is set before the clock starts, so each test begins at 0 and time moves only when
  // a test advances it.
  void SetUp() override {
    fw::TimeSource::UseVirtual(0);
    clock.Start();
  }
  // The time source is static and tests leave it advanced, so it is set back here for whatever
  // runs next.
  void TearDown() override { fw::TimeSource::UseVirtual(0); }

  // The result belongs to no one until it is added to a list or a chain. A test that marks it
  // keep-alive has to delete it itself or hold it in a unique_ptr.
  LoggingEffect* Make(const std::string& name, uint32_t ms, bool blocking = false) {
    return new LoggingEffect(name, ms, &clock, &log, blocking);
  }
  // Moves time on and updates the list, as a frame would; answers the blocking count.
  int Frame(EffectList& list, uint32_t ms) {
    // Time moves before the update, so an effect of 100 ms ends in Frame(list, 100). A step of 0
    // gives an update with no time passed.
    fw::TimeSource::Advance(ms);
    return list.Update();
  }
  // The log entries of one kind, without the kind: "start" gives {"a", "b"}.
  std::vector<std::string> Of(const std::string& kind) const {
    std::vector<std::string> out;
    // The colon is part of the suffix, so "draw" finds "a:draw" but not "a:predraw".
    const std::string suffix = ":" + kind;
    for (const std::string& e : log)
      if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(),
                                                suffix) == 0)
        out.push_back(e.substr(0, e.size() - suffix.size()));
    return out;
  }
  // Reads the list from front to back, which is also the order in which it draws. This can differ
  // from the order in which the effects were started.
  static std::vector<const Effect*> Order(const EffectList& list) {
    return std::vector<const Effect*>(list.begin(), list.end());
  }

  TClock clock;
  std::vector<std::string> log;
};

using Names = std::vector<std::string>;

TEST_F(EffectListTest, AnEffectIsCreatedPausedAndRunsItsDurationFromItsStart) {
  std::unique_ptr<LoggingEffect> e(Make("e", 200));
  fw::TimeSource::Advance(500);
  // 500 ms have gone by, more than the whole duration of 200, yet the effect neither ends nor
  // progresses until Start().
  EXPECT_TRUE(e->Update());  // not started: still waiting
  EXPECT_FLOAT_EQ(e->GetSequencer()->GetProgress(), 0.0f);
  e->Start();
  fw::TimeSource::Advance(100);
  EXPECT_TRUE(e->Update());
  EXPECT_FLOAT_EQ(e->GetSequencer()->GetProgress(), 0.5f);
  fw::TimeSource::Advance(100);
  // The end is inclusive: at exactly 200 of 200 ms the effect is over.
  EXPECT_FALSE(e->Update());
  // Restarting its sequencer restarts the effect's time.
  e->GetSequencer()->Restart();
  EXPECT_TRUE(e->Update());
  // No time has passed since the restart, so only the skip can end it here.
  e->Skip();
  EXPECT_FALSE(e->Update());
}

TEST_F(EffectListTest, UpdateCountsTheBlockingEffectsThatStillRun) {
  EffectList list(&clock);
  list.Add(Make("blocking", 500, true));
  list.Add(Make("free", 1000, false));
  struct Row {
    uint32_t step;
    int blocking;
    size_t held;
  };
  // The steps add up to the times 0, 250, 499, 500, 999 and 1000, one on each side of both ends.
  // At 500 the blocking effect leaves, so the count falls to 0 while the free one is still held
  // until 1000.
  const Row rows[] = {{0, 1, 2}, {250, 1, 2}, {249, 1, 2}, {1, 0, 1}, {499, 0, 1}, {1, 0, 0}};
  for (const Row& r : rows) {
    // The time is read before Frame() advances it, so the step is added to name the moment being
    // checked.
    SCOPED_TRACE("time " + std::to_string(fw::TimeSource::NowMs() + r.step));
    EXPECT_EQ(Frame(list, r.step), r.blocking);
    EXPECT_EQ(list.size(), r.held);
  }
  EXPECT_EQ(Of("finished"), (Names{"blocking", "free"}));
  EXPECT_EQ(Of("deleted"), (Names{"blocking", "free"}));
  EXPECT_TRUE(list.empty());
}

TEST_F(EffectListTest, FinishedEffectsAreToldBeforeTheyAreDeleted) {
  EffectList list(&clock);
  list.Add(Make("a", 100));
  Frame(list, 100);
  EXPECT_EQ(log, (Names{"a:start", "a:update", "a:finished", "a:deleted"}));
}

TEST_F(EffectListTest, AddFrontDrawsFirstAndEveryPreDrawComesBeforeAnyDraw) {
  EffectList list(&clock);
  LoggingEffect* a = Make("a", 100);
  LoggingEffect* b = Make("b", 100);
  LoggingEffect* c = Make("c", 100);
  list.Add(a);
  list.Add(b);
  list.AddFront(c);
  EXPECT_EQ(Order(list), (std::vector<const Effect*>{c, a, b}));
  // AddFront changes only the place in the list: c is drawn first but was started last, when it
  // was added.
  EXPECT_EQ(Of("start"), (Names{"a", "b", "c"}));
  log.clear();
  list.PreDraw();
  list.Draw();
  EXPECT_EQ(log, (Names{"c:predraw", "a:predraw", "b:predraw", "c:draw", "a:draw", "b:draw"}));
}

TEST_F(EffectListTest, SkipEndsAnEffectAtItsNextUpdate) {
  EffectList list(&clock);
  LoggingEffect* slow = Make("slow", 10000, true);
  list.Add(slow);
  EXPECT_EQ(Frame(list, 10), 1);
  slow->Skip();
  // A step of 0 on an effect with 9990 ms left shows that the skip ends it, not the clock. It goes
  // through the normal finish, so OnFinished() is still called.
  EXPECT_EQ(Frame(list, 0), 0);
  EXPECT_EQ(Of("finished"), Names{"slow"});
  EXPECT_TRUE(list.empty());
}

TEST_F(EffectListTest, AKeptAliveEffectIsDroppedButNotDeletedAndCanRunAgain) {
  EffectList list(&clock);
  std::unique_ptr<LoggingEffect> kept(Make("kept", 100));
  kept->SetKeepAlive(true);
  list.Add(kept.get());
  Frame(list, 100);
  EXPECT_FALSE(list.Contains(kept.get()));
  // Dropping clears the back pointer too, so the effect can be added to a list again.
  EXPECT_EQ(kept->GetList(), nullptr);
  EXPECT_TRUE(Of("deleted").empty());

  list.Add(kept.get());
  EXPECT_TRUE(list.Contains(kept.get()));
  // The second run has used 50 of its 100 ms, so the effect is still held. The count is 0 because
  // it does not block.
  EXPECT_TRUE(Frame(list, 50) == 0 && list.Contains(kept.get()));
  list.Clear();  // kept alive: dropped, not deleted
  EXPECT_TRUE(Of("deleted").empty());
  EXPECT_EQ(kept->GetList(), nullptr);
}

TEST_F(EffectListTest, AddingARunningEffectAgainRestartsItInPlace) {
  EffectList list(&clock);
  LoggingEffect* a = Make("a", 100);
  LoggingEffect* b = Make("b", 100);
  list.Add(a);
  list.Add(b);
  Frame(list, 60);
  list.Add(a);  // once in the list, restarted
  list.AddFront(a);
  // AddFront on an effect already in the list restarts it but does not move it to the front.
  EXPECT_EQ(Order(list), (std::vector<const Effect*>{a, b}));
  EXPECT_EQ(Of("start"), (Names{"a", "b", "a", "a"}));
  // At 100 ms b has run its full time, while a, restarted at 60, has run 40 of 100 and stands at
  // 0.4.
  Frame(list, 40);  // b ends, a has run 40 ms of its new run
  EXPECT_EQ(Order(list), (std::vector<const Effect*>{a}));
  EXPECT_FLOAT_EQ(a->GetSequencer()->GetProgress(), 0.4f);
}

TEST_F(EffectListTest, AnEffectAddedToASecondListLeavesTheFirst) {
  EffectList first(&clock);
  EffectList second(&clock);
  LoggingEffect* a = Make("a", 100);
  first.Add(a);
  second.Add(a);
  EXPECT_FALSE(first.Contains(a));
  EXPECT_TRUE(second.Contains(a));
  EXPECT_EQ(a->GetList(), &second);
  // If the first list still held the effect, this would delete it while the second list uses it.
  first.Clear();
  EXPECT_TRUE(Of("deleted").empty());
}

TEST_F(EffectListTest, ADeletedEffectLeavesItsList) {
  EffectList list(&clock);
  LoggingEffect* a = Make("a", 100);
  LoggingEffect* b = Make("b", 100);
  a->SetKeepAlive(true);
  list.Add(a);
  list.Add(b);
  // The effect's destruction takes it out of the list, so the next frame does not touch a dangling
  // pointer. Keep-alive is what leaves the deletion to the owner.
  delete a;  // its owner lets it go while it runs
  EXPECT_EQ(Order(list), (std::vector<const Effect*>{b}));
  Frame(list, 100);
  EXPECT_TRUE(list.empty());
}

TEST_F(EffectListTest, AChainHeadReleasesAllFollowersThatRunInTheSameUpdate) {
  EffectList list(&clock);
  auto* chain = new EffectChain;
  chain->head = Make("delay", 300);
  chain->followers = {Make("f1", 500), Make("f2", 500)};
  list.AddChain(chain);
  EXPECT_EQ(list.GetChainCount(), 1u);
  EXPECT_EQ(Of("start"), Names{"delay"});
  Frame(list, 299);
  EXPECT_EQ(Of("start"), Names{"delay"});
  log.clear();
  Frame(list, 1);
  // The followers start after the head's OnFinished() but before its deletion, and the same walk
  // then gives them their first update. They start at 300, so their 500 ms end at 800.
  EXPECT_EQ(log, (Names{"delay:update", "delay:finished", "f1:start", "f2:start",
                        "delay:deleted", "f1:update", "f2:update"}));
  // A chain with a head is done once its followers are released, although both still run as
  // ordinary effects of the list.
  EXPECT_EQ(list.GetChainCount(), 0u);
  EXPECT_EQ(list.size(), 2u);
  Frame(list, 500);
  EXPECT_TRUE(list.empty());
}

TEST_F(EffectListTest, AChainWithoutAHeadRunsItsFollowersOneAfterAnother) {
  EffectList list(&clock);
  auto* chain = new EffectChain;
  chain->followers = {Make("A", 100), Make("B", 200), Make("C", 100)};
  list.AddChain(chain);
  // With no head to wait for, the first follower starts as soon as the chain is added, without an
  // update.
  EXPECT_EQ(Of("start"), Names{"A"});
  struct Row {
    uint32_t step;
    Names started;
    size_t chains;
  };
  // The starts fall at 0, 100 and 300, and C ends at 400. Unlike a chain with a head, a row still
  // counts while its last follower runs, so the count is 1 at 300 and 0 only at 400.
  const Row rows[] = {{99, {"A"}, 1},
                      {1, {"A", "B"}, 1},
                      {199, {"A", "B"}, 1},
                      {1, {"A", "B", "C"}, 1},
                      {100, {"A", "B", "C"}, 0}};
  for (const Row& r : rows) {
    Frame(list, r.step);
    SCOPED_TRACE("time " + std::to_string(fw::TimeSource::NowMs()));
    EXPECT_EQ(Of("start"), r.started);
    EXPECT_EQ(list.GetChainCount(), r.chains);
  }
  EXPECT_EQ(Of("deleted"), (Names{"A", "B", "C"}));
  EXPECT_TRUE(list.empty());
}

TEST_F(EffectListTest, ChainsAndPlainEffectsRunSideBySide) {
  EffectList list(&clock);
  auto* row = new EffectChain;
  row->followers = {Make("r1", 100), Make("r2", 100)};
  auto* burst = new EffectChain;
  burst->head = Make("h", 150);
  burst->followers = {Make("b1", 50)};
  list.Add(Make("plain", 1000));
  list.AddChain(row);
  list.AddChain(burst);
  EXPECT_EQ(list.GetChainCount(), 2u);
  Frame(list, 100);  // r1 ends: r2 starts
  Frame(list, 50);   // h ends: b1 starts
  EXPECT_EQ(Of("start"), (Names{"plain", "r1", "h", "r2", "b1"}));
  // At 150 the burst has released b1 and is gone, while the row stays until r2 ends. Started at
  // 100 and 150, r2 and b1 both end at 200.
  EXPECT_EQ(list.GetChainCount(), 1u);
  Frame(list, 50);  // r2 and b1 end
  EXPECT_EQ(list.GetChainCount(), 0u);
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(EffectListTest, AnEmptyChainIsDroppedAtOnce) {
  EffectList list(&clock);
  // The list takes over the chain object, and a null chain is accepted and ignored.
  list.AddChain(new EffectChain);
  list.AddChain(nullptr);
  EXPECT_EQ(list.GetChainCount(), 0u);
  EXPECT_TRUE(list.empty());
}

TEST_F(EffectListTest, ClearDeletesTheEffectsAndDiscardsPendingChains) {
  EffectList list(&clock);
  std::unique_ptr<LoggingEffect> kept(Make("kept", 100));
  kept->SetKeepAlive(true);
  auto* chain = new EffectChain;
  chain->head = Make("head", 1000);
  chain->followers = {Make("waiting", 100), kept.get()};
  list.Add(Make("plain", 1000));
  list.AddChain(chain);
  list.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.GetChainCount(), 0u);
  // Waiting followers are deleted first, then the running effects in list order. The kept follower
  // is missing because keep-alive holds for waiting effects as well.
  EXPECT_EQ(Of("deleted"), (Names{"waiting", "plain", "head"}));
  EXPECT_EQ(kept->GetList(), nullptr);
  // The head goes away here without finishing, so its followers must not be released: neither of
  // them has started.
  EXPECT_TRUE(Of("start") == (Names{"plain", "head"}));
  // Nothing of the old chain comes back to life.
  Frame(list, 2000);
  EXPECT_TRUE(list.empty());
}

TEST_F(EffectListTest, TheDestructorDisposesOfEverythingItHolds) {
  {
    // The inner block ends the list's life while the log can still be read. At that point "first"
    // and "plain" run and "second" waits in the row, which makes the three deletions.
    EffectList list(&clock);
    auto* row = new EffectChain;
    row->followers = {Make("first", 100), Make("second", 100)};
    list.AddChain(row);
    list.Add(Make("plain", 100));
  }
  EXPECT_EQ(Of("deleted").size(), 3u);
}

TEST_F(EffectListTest, AHeadDestroyedBeforeItEndsDropsItsChain) {
  EffectList list(&clock);
  LoggingEffect* head = Make("head", 1000);
  head->SetKeepAlive(true);
  auto* chain = new EffectChain;
  chain->head = head;
  chain->followers = {Make("follower", 100)};
  list.AddChain(chain);
  // A head that is destroyed never finishes, so its followers could never be released. The chain
  // is dropped at once and the waiting follower deleted with it, without an update.
  delete head;
  EXPECT_EQ(list.GetChainCount(), 0u);
  EXPECT_EQ(Of("deleted"), (Names{"head", "follower"}));
  EXPECT_TRUE(list.empty());
}

TEST_F(EffectListTest, TheRunningEffectOfARowDestroyedByItsOwnerLetsTheRowGoOn) {
  EffectList list(&clock);
  LoggingEffect* first = Make("first", 1000);
  first->SetKeepAlive(true);
  auto* row = new EffectChain;
  row->followers = {first, Make("second", 100)};
  list.AddChain(row);
  delete first;
  // In a row the next follower takes over, and it starts during the delete itself, before any
  // update or passing of time.
  EXPECT_EQ(Of("start"), (Names{"first", "second"}));
  Frame(list, 100);
  EXPECT_EQ(list.GetChainCount(), 0u);
  EXPECT_TRUE(list.empty());
}

TEST_F(EffectListTest, AWaitingFollowerDestroyedWhileTheHeadRunsStartsNoOtherEarly) {
  EffectList list(&clock);
  LoggingEffect* first = Make("first", 100);
  first->SetKeepAlive(true);
  auto* chain = new EffectChain;
  chain->head = Make("head", 300);
  chain->followers = {first, Make("second", 100)};
  list.AddChain(chain);
  // Leaving the chain must not count as the end of a running effect, or "second" would start at 0
  // instead of at 300.
  delete first;  // it waited for the head: nothing else moves up
  EXPECT_EQ(Of("start"), Names{"head"});
  Frame(list, 299);
  EXPECT_EQ(Of("start"), Names{"head"});
  Frame(list, 1);
  EXPECT_EQ(Of("start"), (Names{"head", "second"}));
  EXPECT_EQ(list.GetChainCount(), 0u);
}

TEST_F(EffectListTest, AnEffectThatEndsWhileItWaitsInAChainIsKeptForIt) {
  // The effect runs on its own and waits in a chain too: ending on its own, it stays for
  // the chain, which runs it again; only then is it deleted.
  struct Case {
    const char* what;
    bool headed;
  };
  for (const Case& c : {Case{"behind a head", true}, Case{"in a row", false}}) {
    SCOPED_TRACE(c.what);
    log.clear();
    EffectList list(&clock);
    LoggingEffect* twice = Make("twice", 100);
    auto* chain = new EffectChain;
    if (c.headed) {
      chain->head = Make("head", 300);
      chain->followers = {twice, Make("other", 100)};
    } else {
      // Here "head" is only the name of the row's first follower. It keeps the same 300 ms, so
      // both cases share one timeline.
      chain->followers = {Make("head", 300), twice};
    }
    list.AddChain(chain);
    // This starts the effect at 0 on its own while the chain still has it waiting, so the list and
    // the chain refer to the same object.
    list.Add(twice);
    Frame(list, 100);  // twice ends on its own
    EXPECT_EQ(Of("finished"), Names{"twice"});
    EXPECT_TRUE(Of("deleted").empty());
    EXPECT_FALSE(list.Contains(twice));
    EXPECT_EQ(list.GetChainCount(), 1u);
    Frame(list, 200);  // the head ends: the chain starts it again
    EXPECT_TRUE(list.Contains(twice));
    // At 300 a head releases both followers together. In the row only "twice" is next, and it is
    // also the last.
    EXPECT_EQ(Of("start"), c.headed ? (Names{"head", "twice", "twice", "other"})
                                    : (Names{"head", "twice", "twice"}));
    Frame(list, 100);
    // The second run lasts from 300 to 400. No chain waits for the effect any more, so this time
    // its end deletes it, and exactly once.
    EXPECT_EQ(Of("deleted"), c.headed ? (Names{"head", "twice", "other"})
                                      : (Names{"head", "twice"}));
    EXPECT_TRUE(list.empty());
  }
}

TEST_F(EffectListTest, EffectsAddedDuringTheWalkAreUpdatedInTheSameWalk) {
  EffectList list(&clock);
  LoggingEffect* spawner = Make("spawner", 100);
  spawner->onFinished = [&] { list.Add(Make("spawned", 100)); };
  list.Add(spawner);
  Frame(list, 100);
  // The new effect joins behind the one being walked and is reached before the walk ends. It has
  // used none of its 100 ms, so it is the one effect left.
  EXPECT_EQ(Of("update"), (Names{"spawner", "spawned"}));
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(EffectListTest, AnEffectMayClearItsListWhileTheListWalks) {
  EffectList list(&clock);
  LoggingEffect* a = Make("a", 1000);
  LoggingEffect* b = Make("b", 1000);
  a->onUpdate = [&] { list.Clear(); };  // deletes a and b under the walk
  list.Add(a);
  list.Add(b);
  EXPECT_EQ(Frame(list, 10), 0);
  // The walk must notice that the list was emptied under it: b gets no update, and the count that
  // comes back is 0.
  EXPECT_EQ(Of("update"), Names{"a"});
  EXPECT_EQ(Of("deleted"), (Names{"a", "b"}));
  EXPECT_TRUE(list.empty());
  list.Add(Make("c", 10));  // the list works on afterwards
  EXPECT_EQ(list.size(), 1u);
  Frame(list, 10);
  EXPECT_TRUE(list.empty());
}

TEST_F(EffectListTest, AnEffectMayDeleteAnotherThatIsStillToBeWalked) {
  EffectList list(&clock);
  LoggingEffect* a = Make("a", 1000);
  LoggingEffect* b = Make("b", 1000);
  // Keep-alive makes the test the owner of b, so the hook may delete it without the list deleting
  // it again.
  b->SetKeepAlive(true);
  a->onUpdate = [&] {
    delete b;
    b = nullptr;
  };
  list.Add(a);
  list.Add(b);
  Frame(list, 10);
  // b has left the list before the walk reaches it, so it is neither updated now nor drawn below.
  EXPECT_EQ(Of("update"), Names{"a"});
  EXPECT_EQ(list.size(), 1u);
  list.Draw();
  EXPECT_EQ(Of("draw"), Names{"a"});
}

// ---- effect sounds, with the game's sound manager ------------------------------------------

class EffectSoundTest : public soundfixture::SoundManagerFixture {
 protected:
  void WriteContent() override {
    // The sound lasts 3000 ms against the effect's 500, so it cannot have run out by itself when
    // the test checks that it was stopped.
    WriteLevel("sounds/whoosh.wav", 3000, 0.5f);
    WriteDatabase("return { whoosh = { 'sounds/whoosh.wav' } }\n");
  }
};

TEST_F(EffectSoundTest, StartPlaysTheSoundOnTheEffectChannelAndDeletionStopsIt) {
  TClock clock;
  clock.Start();
  EffectList list(&clock);
  auto* e = new LoggingEffect("e", 500, &clock, nullptr, false, "whoosh");
  // Constructing the effect only names the sound. The instance comes into being at the start,
  // which Add() triggers.
  EXPECT_FALSE(e->GetSoundInstance());
  list.Add(e);
  auto sound = e->GetSoundInstance();
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->GetChannel(), Effect::kSoundChannel);
  // The number is checked beside the constant, so a change to the constant fails here instead of
  // passing unnoticed.
  EXPECT_EQ(sound->GetChannel(), 988);
  EXPECT_FLOAT_EQ(sound->GetVolume(), 1.0f);
  EXPECT_FALSE(sound->IsStopped());

  // A second start plays a new instance and lets the first go on by itself.
  list.Add(e);
  auto second = e->GetSoundInstance();
  ASSERT_TRUE(second);
  EXPECT_NE(second, sound);
  EXPECT_FALSE(sound->IsStopped());

  Run(100);
  list.Update();
  EXPECT_FALSE(second->IsStopped());
  // The effect has used only part of its 500 ms, so it is deleted by the clearing and not by its
  // own end.
  list.Clear();  // the effect goes while its 3 s sound still plays
  EXPECT_TRUE(second->IsStopped());
}

TEST_F(EffectSoundTest, ASilentEffectPlaysNothing) {
  TClock clock;
  clock.Start();
  EffectList list(&clock);
  auto* e = new LoggingEffect("e", 500, &clock, nullptr);
  list.Add(e);
  EXPECT_FALSE(e->GetSoundInstance());
  // The manager is asked as well, which shows that no instance was created at all, not just that
  // the effect holds none.
  EXPECT_TRUE(manager->GetInstances().empty());
}

}  // namespace
}  // namespace morvanto
