/*
 * Drives basic, ping-pong, dependent and sound sequencers through virtual time and checks the
 * progress, time, loop index and finished events that result. Time takes one path: Advance moves
 * the virtual source, the started clock follows it, and Update carries the step into the
 * sequencer. Dependent sequencers get their progress from a master that they update themselves,
 * and sound sequencers from the time a fake sound reports. The closing death test covers the
 * operations that these two kinds refuse.
 */
#include "shell/sequencer.h"

#include <functional>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "fw/time.h"

namespace morvanto {
namespace {

// Every test runs on virtual time with a started clock at 0.
class SequencerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::TimeSource::UseVirtual(0);
    clock.Start();
  }
  // The time source is global, so it is set back to 0 for whatever runs next in the same process.
  void TearDown() override { fw::TimeSource::UseVirtual(0); }

  // Moves time on and lets the sequencer see it, as a frame would.
  void Step(Sequencer& s, uint32_t ms) {
    fw::TimeSource::Advance(ms);
    s.Update();
  }

  TClock clock;
};

// Counts the finished events and checks their argument.
class FinishCounter : public Delegate<Sequencer*> {
 public:
  // The action runs last, after the count and the pointer are stored, because it may release the
  // sequencer that raised the event.
  void Invoke(Sequencer* s) override {
    ++count;
    last = s;
    if (action) action();
  }
  int count = 0;
  // Kept for comparison; the sequencer may already be gone when a test looks at it.
  Sequencer* last = nullptr;
  std::function<void()> action;
};

TEST_F(SequencerTest, LoopingWithGapHoldsFullProgressInTheGap) {
  // 1000 ms of run and 500 ms of gap: a loop every 1500 ms.
  auto s = CreateBasicSequencer(1000, 500, &clock, false, false);
  // The step is added to the time of the rows before, while the other values are those expected
  // after the update. The last row stands at 6100 ms, which is 4 loops of 1500 ms and 100 ms more.
  struct Row {
    uint32_t step;
    float progress;
    uint32_t loop;
    uint32_t time;
  };
  const Row rows[] = {
      {0, 0.0f, 0, 0},       {250, 0.25f, 0, 250},  {750, 1.0f, 0, 1000},
      {499, 1.0f, 0, 1499},  {1, 0.0f, 1, 0},       {600, 0.6f, 1, 600},
      {900, 0.0f, 2, 0},     {3100, 0.1f, 4, 100},  // one long frame: two loops at once
  };
  // Used for the trace text only; the clock keeps the real sum.
  uint32_t now = 0;
  for (const Row& r : rows) {
    now += r.step;
    SCOPED_TRACE("time " + std::to_string(now));
    Step(*s, r.step);
    EXPECT_FLOAT_EQ(s->GetProgress(), r.progress);
    EXPECT_EQ(s->GetLoopIndex(), r.loop);
    EXPECT_EQ(s->GetTime(), r.time);
    EXPECT_FALSE(s->IsFinished());
    EXPECT_TRUE(s->IsRunning());
  }
}

TEST_F(SequencerTest, OneShotRaisesFinishedExactlyOncePerRun) {
  auto s = CreateBasicSequencer(1000, 0, &clock, true, false);
  FinishCounter counter;
  s->GetFinishedEvent().Add(&counter);
  Step(*s, 400);
  EXPECT_EQ(counter.count, 0);
  EXPECT_FLOAT_EQ(s->GetProgress(), 0.4f);
  Step(*s, 700);  // past the end: clamped there
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(counter.last, s.get());
  EXPECT_TRUE(s->IsFinished());
  // Reaching the end also pauses the sequencer, which is why it no longer counts as running.
  EXPECT_TRUE(s->IsPaused());
  EXPECT_FALSE(s->IsRunning());
  // 400 + 700 would be 1100 ms, but a one-shot stops at its duration.
  EXPECT_EQ(s->GetTime(), 1000u);
  EXPECT_FLOAT_EQ(s->GetProgress(), 1.0f);
  // Further updates after the end must not raise the event again.
  for (int i = 0; i < 3; ++i) Step(*s, 500);
  EXPECT_EQ(counter.count, 1);

  s->Restart();  // a new run, which ends once more
  EXPECT_FALSE(s->IsFinished());
  // Restart sets the time back at once, without waiting for an update.
  EXPECT_EQ(s->GetTime(), 0u);
  Step(*s, 1000);
  EXPECT_EQ(counter.count, 2);
}

TEST_F(SequencerTest, FinishAndSetProgressNeverRaiseTheEvent) {
  auto oneShot = CreateBasicSequencer(1000, 0, &clock, true, false);
  FinishCounter counter;
  oneShot->GetFinishedEvent().Add(&counter);
  oneShot->SetProgress(0.5f);
  EXPECT_EQ(oneShot->GetTime(), 500u);
  // Moving to the end makes the sequencer finished but does not pause it or raise the event. The
  // count of 1 after the next update is therefore the first event.
  oneShot->SetProgress(1.0f);
  EXPECT_TRUE(oneShot->IsFinished());
  Step(*oneShot, 0);  // the sequencer is not paused: this update reaches the end
  EXPECT_EQ(counter.count, 1);

  oneShot->Restart();
  Step(*oneShot, 100);
  // Finish jumps to the end and pauses in one go. The update that follows finds a paused
  // sequencer, so the count stays at 1.
  oneShot->Finish();
  EXPECT_TRUE(oneShot->IsFinished());
  EXPECT_TRUE(oneShot->IsPaused());
  EXPECT_EQ(oneShot->GetTime(), 1000u);
  Step(*oneShot, 100);
  EXPECT_EQ(counter.count, 1);

  // Finish only concerns one-shot sequencers; SetProgress keeps the loop index.
  auto looping = CreateBasicSequencer(1000, 0, &clock, false, false);
  // With loops of 1000 ms this is loop 2 at 300 ms, a place that Finish must leave as it is.
  Step(*looping, 2300);
  looping->Finish();
  EXPECT_FALSE(looping->IsPaused());
  EXPECT_EQ(looping->GetTime(), 300u);
  looping->SetProgress(0.75f);
  EXPECT_EQ(looping->GetTime(), 750u);
  EXPECT_EQ(looping->GetLoopIndex(), 2u);
  // A negative progress is clamped to 0 and does not turn into a huge unsigned time.
  looping->SetProgress(-1.0f);
  EXPECT_EQ(looping->GetTime(), 0u);
}

TEST_F(SequencerTest, DurationZero) {
  FinishCounter counter;
  auto oneShot = CreateBasicSequencer(0, 0, &clock, true, false);
  oneShot->GetFinishedEvent().Add(&counter);
  EXPECT_FLOAT_EQ(oneShot->GetProgress(), 1.0f);
  EXPECT_TRUE(oneShot->IsFinished());
  // The gap of 300 ms must not produce loops by itself when there is no duration.
  auto looping = CreateBasicSequencer(0, 300, &clock, false, false);
  // Step moves the shared clock for both sequencers, so the looping one just needs its update.
  for (int i = 0; i < 4; ++i) {
    Step(*oneShot, 500);
    looping->Update();
  }
  oneShot->Restart();
  EXPECT_EQ(counter.count, 0);  // it never runs, so it never reaches an end
  EXPECT_FLOAT_EQ(looping->GetProgress(), 1.0f);
  // 2000 ms have passed, enough for six gaps of 300 ms, yet no loop is counted.
  EXPECT_EQ(looping->GetLoopIndex(), 0u);
  EXPECT_FALSE(looping->IsFinished());
}

TEST_F(SequencerTest, PauseAndResumeSkipThePausedTime) {
  auto s = CreateBasicSequencer(10000, 0, &clock, true, false);
  Step(*s, 300);
  s->Pause();
  EXPECT_TRUE(s->IsPaused());
  EXPECT_FALSE(s->IsRunning());
  // The update reaches a paused sequencer and must not add the 2000 ms, now or after Resume.
  Step(*s, 2000);
  EXPECT_EQ(s->GetTime(), 300u);
  fw::TimeSource::Advance(500);  // still paused, never updated
  // Resume counts from the current clock reading, so the 2500 ms spent paused are skipped and the
  // next step leads from 300 to 500.
  s->Resume();
  s->Resume();  // a second resume changes nothing
  Step(*s, 200);
  EXPECT_EQ(s->GetTime(), 500u);
  // Pausing the framework clock holds the sequencer the same way.
  clock.Pause();
  // The stopped clock gives the same reading as before, so the update finds a step of 0.
  Step(*s, 1000);
  EXPECT_EQ(s->GetTime(), 500u);
  clock.Start();
  Step(*s, 100);
  EXPECT_EQ(s->GetTime(), 600u);
}

TEST_F(SequencerTest, SpeedScalesEachStepAndRestartResetsIt) {
  auto s = CreateBasicSequencer(100000, 0, &clock, false, false);
  s->SetSpeed(1.5f);
  // Each step is scaled and truncated separately: 33 * 1.5 gives 49, and two steps give 98, where
  // a single step of 66 ms would give 99.
  Step(*s, 33);  // 49.5 truncated
  Step(*s, 33);
  EXPECT_EQ(s->GetTime(), 98u);
  s->SetSpeed(2.0f);
  Step(*s, 100);
  EXPECT_EQ(s->GetTime(), 298u);
  // Besides the time, Restart sets the speed back to 1, so the next 100 ms count as 100.
  s->Restart();
  Step(*s, 100);
  EXPECT_EQ(s->GetTime(), 100u);
  s->SetSpeed(-1.0f);  // a negative speed holds the sequencer instead of wrapping it
  Step(*s, 100);
  EXPECT_EQ(s->GetTime(), 100u);
}

TEST_F(SequencerTest, StartTimeAndPausedCreation) {
  fw::TimeSource::Advance(600);
  // Counting from 0 on a clock at 600: 600 ms are covered at once.
  auto at = CreateBasicSequencerAt(1000, 0, &clock, 0, false, false);
  // The time since the start is taken in at creation; no update was needed.
  EXPECT_EQ(at->GetTime(), 600u);
  // The 600 ms already passed exceed the duration of 500, so this one-shot is finished from the
  // start.
  auto late = CreateBasicSequencerAt(500, 0, &clock, 0, true, false);
  EXPECT_TRUE(late->IsFinished());
  // Counting from now.
  auto now = CreateBasicSequencer(1000, 0, &clock, false, false);
  EXPECT_EQ(now->GetTime(), 0u);
  // Created paused, it waits for Restart (or Resume).
  auto paused = CreateBasicSequencer(1000, 0, &clock, true, true);
  Step(*paused, 400);
  EXPECT_EQ(paused->GetTime(), 0u);
  EXPECT_FALSE(paused->IsRunning());
  // The run begins at this moment. The 400 ms spent waiting are not added, so the next step leads
  // to 400 and not 800.
  paused->Restart();
  Step(*paused, 400);
  EXPECT_EQ(paused->GetTime(), 400u);
  EXPECT_TRUE(paused->IsRunning());
}

TEST_F(SequencerTest, ClockReadingsWrapAround) {
  // This reading is 100 ms before the 32-bit counter wraps to 0.
  clock.SetTime(UINT32_MAX - 99);
  auto s = CreateBasicSequencer(1000, 0, &clock, false, false);
  // The step is the unsigned difference of two readings, which stays 300 across the wrap. A plain
  // comparison would take the clock to have run backwards.
  Step(*s, 300);  // the clock now reads 200
  EXPECT_EQ(clock.GetTime(), 200u);
  EXPECT_EQ(s->GetTime(), 300u);
  EXPECT_EQ(s->GetLoopIndex(), 0u);
}

TEST_F(SequencerTest, PingPongRunsBackwardsOnOddLoops) {
  auto s = CreatePingPongSequencer(1000, 0, &clock, 0, false);
  // The steps add up to 250, 1250, 1750, 2250 and 3250 ms. At 1250 ms loop 1 stands at 250 ms, and
  // running backwards that is 1 - 0.25 = 0.75.
  struct Row {
    uint32_t step;
    float progress;
    uint32_t loop;
  };
  const Row rows[] = {
      {250, 0.25f, 0}, {1000, 0.75f, 1}, {500, 0.25f, 1}, {500, 0.25f, 2}, {1000, 0.75f, 3},
  };
  for (const Row& r : rows) {
    Step(*s, r.step);
    EXPECT_FLOAT_EQ(s->GetProgress(), r.progress);
    EXPECT_EQ(s->GetLoopIndex(), r.loop);
  }
  // In the gap the progress is 1.0 whatever the direction of the loop.
  auto gapped = CreatePingPongSequencer(1000, 500, &clock, clock.GetTime(), false);
  // A loop takes 1500 ms with the gap, so 1700 ms is 200 ms into the backward loop: 1 - 0.2 = 0.8.
  Step(*gapped, 1700);  // loop 1 at 200 ms
  EXPECT_FLOAT_EQ(gapped->GetProgress(), 0.8f);
  Step(*gapped, 1000);  // loop 1 at 1200 ms: in the gap
  EXPECT_FLOAT_EQ(gapped->GetProgress(), 1.0f);

  FinishCounter counter;
  // A one-shot ends with loop 0, so the backward run is not reached and the progress stays at 1.0.
  auto oneShot = CreatePingPongSequencer(1000, 0, &clock, clock.GetTime(), true);
  oneShot->GetFinishedEvent().Add(&counter);
  Step(*oneShot, 1200);
  Step(*oneShot, 1200);
  EXPECT_EQ(counter.count, 1);
  EXPECT_FLOAT_EQ(oneShot->GetProgress(), 1.0f);
  EXPECT_EQ(oneShot->GetLoopIndex(), 0u);
}

TEST_F(SequencerTest, DependentWindowWithMultiplierAndWrap) {
  // The master's progress is mapped to 0..1 inside the window, multiplied, and then wrapped or
  // clamped. At 875 ms in the window 0.5 to 1 this is (0.875 - 0.5) / 0.5 = 0.75, times 2 is 1.5,
  // and that wraps to 0.5. Below the window the mapped value is 0, past it 1.
  struct Case {
    float start, end, multiplier;
    bool looping;
    uint32_t masterMs;  // the master runs 1000 ms, one-shot
    float expected;
  };
  const Case cases[] = {
      {0.5f, 1.0f, 2.0f, true, 250, 0.0f},    // below the window
      {0.5f, 1.0f, 2.0f, true, 625, 0.5f},
      {0.5f, 1.0f, 2.0f, true, 750, 0.0f},    // 1.0 wraps to 0
      {0.5f, 1.0f, 2.0f, true, 875, 0.5f},
      {0.5f, 1.0f, 2.0f, false, 750, 1.0f},   // clamped instead
      {0.5f, 1.0f, 2.0f, false, 625, 0.5f},
      {0.0f, 0.5f, 1.0f, true, 900, 0.0f},    // past the window: d = 1, wrapped
      {0.0f, 0.5f, 1.0f, false, 900, 1.0f},
      {0.5f, 1.0f, -1.0f, true, 750, 0.5f},   // -0.5 wraps to 0.5
      {0.5f, 1.0f, -1.0f, false, 750, 0.0f},
      {0.3f, 0.3f, 1.0f, true, 800, 0.0f},    // empty window
      {0.3f, 0.3f, 1.0f, false, 100, 0.0f},
      {0.0f, 1.0f, 3.0f, true, 500, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " x" << c.multiplier
                                    << (c.looping ? " looping" : " clamped") << " at "
                                    << c.masterMs);
    fw::TimeSource::UseVirtual(0);
    TClock own;
    own.Start();
    // A one-shot master of 1000 ms makes its progress masterMs / 1000, with no loop of its own to
    // blur the result.
    auto master = CreateBasicSequencer(1000, 0, &own, true, false);
    DependentSequencer d(master, c.start, c.end, c.multiplier, c.looping);
    fw::TimeSource::Advance(c.masterMs);
    d.Update();  // updates the master too
    EXPECT_FLOAT_EQ(master->GetProgress(), float(c.masterMs) / 1000.0f);
    EXPECT_FLOAT_EQ(d.GetProgress(), c.expected);
    // The dependent reports itself as running and unfinished in all rows, also where its clamped
    // progress stands at 1.0.
    EXPECT_FALSE(d.IsPaused());
    EXPECT_FALSE(d.IsFinished());
    EXPECT_TRUE(d.IsRunning());
  }
}

TEST_F(SequencerTest, AnEmptyWindowReportsZeroWhereverTheMasterIs) {
  // Start and end progress equal: no window to map, not a division by its zero width.
  for (float edge : {0.0f, 0.3f, 1.0f}) {
    for (bool looping : {true, false}) {
      for (float multiplier : {1.0f, -3.0f, 100000.0f}) {
        fw::TimeSource::UseVirtual(0);
        TClock own;
        own.Start();
        auto master = CreateBasicSequencer(1000, 0, &own, true, false);
        DependentSequencer d(master, edge, edge, multiplier, looping);
        // The update comes before the advance, so both ends of the master's run, 0 and 1000 ms,
        // are among the samples.
        for (uint32_t ms = 0; ms <= 1000; ms += 100) {
          SCOPED_TRACE(testing::Message() << edge << ".." << edge << " x" << multiplier
                                          << (looping ? " looping" : " clamped") << " at " << ms);
          d.Update();
          // The comparison is exact: a division by the zero width would give infinity or
          // not-a-number, and both fail it.
          EXPECT_EQ(d.GetProgress(), 0.0f);
          fw::TimeSource::Advance(100);
        }
      }
    }
  }
}

TEST_F(SequencerTest, SharedMasterAdvancesOncePerFrame) {
  auto master = CreateBasicSequencer(1000, 0, &clock, false, false);
  // Both dependents hold the same master, and each of them updates it.
  DependentSequencer first(master, 0.0f, 1.0f, 1.0f, true);
  DependentSequencer second(master, 0.0f, 0.5f, 1.0f, false);
  fw::TimeSource::Advance(300);
  first.Update();
  // The clock has not moved since the first update, so the master gets a step of 0 and stays at
  // 300 ms. The window up to 0.5 turns 0.3 into 0.3 / 0.5 = 0.6.
  second.Update();
  EXPECT_EQ(master->GetTime(), 300u);
  EXPECT_FLOAT_EQ(first.GetProgress(), 0.3f);
  EXPECT_FLOAT_EQ(second.GetProgress(), 0.6f);
  // The operations that have no meaning for a dependent do nothing.
  first.Restart();
  first.Finish();
  first.SetProgress(0.9f);
  EXPECT_FLOAT_EQ(first.GetProgress(), 0.3f);
  // The calls must not reach the master either, since other dependents share it.
  EXPECT_EQ(master->GetTime(), 300u);
}

class FakeSound : public TriggeredSound {
 public:
  uint32_t GetTimeSinceTrigger() const override { return time; }
  uint32_t time = 0;
};

TEST_F(SequencerTest, SoundSequencerFollowsTheTimeSinceTheSoundFired) {
  // The sequencer keeps a pointer to the sound and reads it again on each update, so the sound is
  // declared first and outlives it.
  FakeSound sound;
  sound.time = 250;
  SoundSequencer s(&sound, 1000);
  EXPECT_FLOAT_EQ(s.GetProgress(), 0.25f);  // the constructor has read it
  // 4000 ms lies far past the duration: the progress is held at 1.0, while the time is reported as
  // it is. The 10 after it is a sound that fired again, so the values must be able to go back.
  const uint32_t times[] = {0, 500, 999, 1000, 4000, 10};
  const float progress[] = {0.0f, 0.5f, 0.999f, 1.0f, 1.0f, 0.01f};
  for (size_t i = 0; i < 6; ++i) {
    sound.time = times[i];
    s.Update();
    EXPECT_FLOAT_EQ(s.GetProgress(), progress[i]);
    EXPECT_EQ(s.GetTime(), times[i]);
  }
  EXPECT_FALSE(s.IsPaused());
  EXPECT_FALSE(s.IsFinished());

  // Without a duration there is nothing to divide by: progress and time both stay 0, although the
  // sound reports 700 ms.
  SoundSequencer zero(&sound, 0);
  sound.time = 700;
  zero.Update();
  EXPECT_FLOAT_EQ(zero.GetProgress(), 0.0f);
  EXPECT_EQ(zero.GetTime(), 0u);
}

TEST_F(SequencerTest, ListenerMayReleaseTheSequencerItIsTold) {
  boost::shared_ptr<Sequencer> s = CreateBasicSequencer(100, 0, &clock, true, false);
  FinishCounter first, second;
  // This drops the test's reference in the middle of the event, while a second listener is still
  // waiting for its turn.
  first.action = [&] { s.reset(); };  // the owner lets its timer go
  s->GetFinishedEvent().Add(&first);
  s->GetFinishedEvent().Add(&second);
  // s becomes null during the update, so the call goes through a plain pointer, which is not used
  // afterwards.
  Sequencer* raw = s.get();
  fw::TimeSource::Advance(200);
  raw->Update();
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 1);  // the sequencer outlived its own event
}

TEST_F(SequencerTest, DestroyingASequencerLeavesItsListenersAlive) {
  // The counter is a local object that the event just points to; a sequencer that deleted its
  // listeners would break the second half of the test.
  FinishCounter counter;
  {
    auto s = CreateBasicSequencer(100, 0, &clock, true, false);
    s->GetFinishedEvent().Add(&counter);
  }
  auto other = CreateBasicSequencer(100, 0, &clock, true, false);
  other->GetFinishedEvent().Add(&counter);
  // The same counter gets an event from another sequencer, which shows that it survived the first
  // one.
  Step(*other, 100);
  EXPECT_EQ(counter.count, 1);
}

// The operations that a dependent or a sound sequencer cannot perform stop the program
// with their message.
TEST(SequencerDeathTest, UnsupportedOperationsStopWithTheirMessage) {
  // Each death check starts the program again and runs this test up to its statement, so the
  // sequencers are built anew in that process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fw::TimeSource::UseVirtual(0);
  TClock clock;
  auto master = CreateBasicSequencer(1000, 0, &clock, false, false);
  DependentSequencer dependent(master, 0.0f, 1.0f, 1.0f, true);
  FakeSound sound;
  SoundSequencer soundSeq(&sound, 1000);
  // what is a label for the trace, call is the operation, and message is what must be printed
  // before the program stops.
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  // The calls capture the sequencers by reference, so these must outlive the list. The casts to
  // void mark results that are left unused on purpose.
  const std::vector<Case> cases = {
      {"dependent SetSpeed", [&] { dependent.SetSpeed(2.0f); }, "Unsupported operation"},
      {"dependent Pause", [&] { dependent.Pause(); }, "Unsupported operation"},
      {"dependent Resume", [&] { dependent.Resume(); }, "Unsupported operation"},
      {"dependent GetTime", [&] { (void)dependent.GetTime(); },
       "DependentSequencer does not support start times"},
      {"dependent GetLoopIndex", [&] { (void)dependent.GetLoopIndex(); },
       "DependentSequencer does not support loop indices"},
      {"dependent SetLoopIndex", [&] { dependent.SetLoopIndex(1); },
       "DependentSequencer does not support loop indices"},
      {"sound SetSpeed", [&] { soundSeq.SetSpeed(2.0f); }, "Unsupported operation"},
      {"sound Pause", [&] { soundSeq.Pause(); }, "Unsupported operation"},
      {"sound Resume", [&] { soundSeq.Resume(); }, "Unsupported operation"},
      {"sound GetLoopIndex", [&] { (void)soundSeq.GetLoopIndex(); },
       "SoundSequencer does not support loop indices"},
      {"sound SetLoopIndex", [&] { soundSeq.SetLoopIndex(1); },
       "SoundSequencer does not support loop indices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The call stops a child process, so the test itself goes on to the next row. The anchors
    // require the message to be the whole error output.
    EXPECT_DEATH(c.call(), std::string("^") + c.message + "\n$");
  }
}

}  // namespace
}  // namespace morvanto
