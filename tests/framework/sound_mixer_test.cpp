// The mixer on the virtual clock: when sounds end, who is told, and what is heard.
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sound_test_helpers.h"

using namespace soundtest;

namespace {

// The mix runs at 44100 frames a second, which is 44.1 frames a millisecond, so the tests turn a
// time into a frame index with ms * 441 / 10. On the virtual clock both times and samples can be
// compared exactly.
class SoundMixer : public SoundFixture {};

TEST_F(SoundMixer, OneSecondToneCompletesOnceOnTheMainThreadAtOneSecond) {
  WriteWav(Path("tone.wav"), 44100, 2, 44100, Sine(440, 44100));
  auto sound = TSound::Get("tone.wav", true, 1001);
  ASSERT_TRUE(sound);
  EXPECT_FLOAT_EQ(sound->GetSoundLength(), 1.0f);

  Recorder rec;
  std::thread::id callThread;
  // The recorder runs this inside the completion call, so the thread id it stores is that of
  // whoever delivered the completion.
  rec.then = [&] { callThread = std::this_thread::get_id(); };
  auto inst = sound->Play(false);
  inst->SetCompleteAction(&rec, sound);
  RunUntil(990);
  EXPECT_TRUE(inst->IsPlaying());
  EXPECT_TRUE(rec.times.empty());
  fw::TimeSource::Advance(9);  // 999 ms: one frame short of 44100 still to mix
  manager->Update();
  EXPECT_TRUE(inst->IsPlaying());
  EXPECT_TRUE(rec.times.empty());
  // The last millisecond takes the mix from 44055 whole frames to 44100, the exact length of the
  // sound, so the end falls on this update and no earlier one.
  fw::TimeSource::Advance(1);
  manager->Update();
  EXPECT_FALSE(inst->IsPlaying());
  ASSERT_EQ(rec.times, std::vector<uint32_t>{1000});
  EXPECT_EQ(callThread, std::this_thread::get_id());
  // Two more seconds of updates show that a delivered completion is not delivered again.
  RunUntil(3000);
  EXPECT_EQ(rec.times.size(), 1u);
}

TEST_F(SoundMixer, CompletionIsDeliveredOnlyByUpdate) {
  WriteWav(Path("short.wav"), 44100, 1, 4410, Level(0.25f));
  auto sound = TSound::Get("short.wav");
  ASSERT_TRUE(sound);
  Recorder rec;
  auto inst = sound->Play(false);
  // The second argument may be an empty pointer; the completion still arrives.
  inst->SetCompleteAction(&rec, boost::shared_ptr<TSound>());
  // The sound lasts 4410 frames, or 100 ms, so it is long over. The recorded time is nevertheless
  // 500, because it is the time of delivery and not of the end.
  fw::TimeSource::Advance(500);
  EXPECT_FALSE(inst->IsPlaying());  // over in the mix already...
  EXPECT_TRUE(rec.times.empty());   // ...but told only from the frame pump
  manager->Update();
  EXPECT_EQ(rec.times, std::vector<uint32_t>{500});
}

TEST_F(SoundMixer, StartsWhenPlayedNotAtTheLastUpdate) {
  WriteWav(Path("tone.wav"), 44100, 1, 44100, Sine(440, 44100));
  auto sound = TSound::Get("tone.wav");
  RunUntil(200);
  // The clock stands at 207 and the last update was at 200. Counting from that update would end
  // the one-second tone at 1200, which the check after 1206 would catch.
  fw::TimeSource::Advance(7);  // played between two frames
  Recorder rec;
  auto inst = sound->Play(false);
  inst->SetCompleteAction(&rec, sound);
  // Steps of one millisecond keep the delivery from being rounded up to a later frame.
  RunUntil(1206, 1);
  EXPECT_TRUE(rec.times.empty());
  RunUntil(1207, 1);
  EXPECT_EQ(rec.times, std::vector<uint32_t>{1207});
}

TEST_F(SoundMixer, LoopingInstanceNeverCompletesAndWraps) {
  WriteWav(Path("beat.wav"), 44100, 2, 11025, Sine(220, 44100));  // 0.25 s
  auto sound = TSound::Get("beat.wav", false, 1003);
  Recorder rec;
  auto inst = sound->Play(true);
  inst->SetCompleteAction(&rec, sound);
  // Ten seconds are exactly 40 loops of 250 ms, so the capture opened next begins at frame 0 of
  // the sound and its frame i can be compared with the sound's frame i.
  RunUntil(10000, 16);
  EXPECT_TRUE(inst->IsPlaying());
  EXPECT_TRUE(inst->IsLooping());
  ASSERT_TRUE(manager->SetCaptureFile(Path("loop.wav")));
  RunUntil(10000 + 250);
  ASSERT_TRUE(manager->SetCaptureFile(""));
  const Capture cap = ReadCapture(Path("loop.wav"));
  // The captured 250 ms hold 11025 frames, one full loop. At 220 Hz that is 55 whole cycles, so
  // the tone also joins up where it wraps.
  ASSERT_EQ(cap.Frames(), 11025u);
  for (size_t i = 0; i < cap.Frames(); i += 50)  // still heard, sample for sample
    ASSERT_NEAR(cap.left[i], 0.5f * std::sin(2 * M_PI * 220 * i / 44100), 0.001f) << i;
  EXPECT_NEAR(inst->GetPosition(), 0.0f, 0.001f);  // 10.25 s is 41 whole loops
  // A looping sound takes the position modulo its length: 0.3 s in a sound of 0.25 s is 0.05 s. A
  // one-shot ends instead, as SetPositionMovesTheEnd shows.
  inst->SetPosition(0.3f);  // wraps into the sound
  EXPECT_NEAR(inst->GetPosition(), 0.05f, 0.001f);
  inst->Kill();
  RunUntil(11000);
  EXPECT_FALSE(inst->IsPlaying());
  EXPECT_TRUE(rec.times.empty());
}

TEST_F(SoundMixer, KilledInstanceStopsAtOnceAndCallsNothing) {
  WriteWav(Path("long.wav"), 44100, 2, 88200, Level(0.5f));
  auto sound = TSound::Get("long.wav");
  ASSERT_TRUE(manager->SetCaptureFile(Path("out.wav")));
  Recorder rec;
  auto inst = sound->Play(false);
  inst->SetCompleteAction(&rec, sound);
  RunUntil(500);
  fw::TimeSource::Advance(5);
  // The frames due up to 505 ms must be mixed before the instance is dropped. Otherwise the sound
  // would already be cut at 500 ms, where the last update left the mix.
  inst->Kill();  // at 505 ms, between frames
  EXPECT_FALSE(inst->IsPlaying());
  // No update has run since the kill, so the count has to drop in Kill itself.
  EXPECT_EQ(manager->GetPlayingCount(), 0);
  RunUntil(3000);
  EXPECT_TRUE(rec.times.empty());
  const Capture cap = ReadCapture(Path("out.wav"));
  ASSERT_EQ(cap.Frames(), 3u * 44100);
  // Integer division gives frame 22270. The frame before it must still sound, and from this one on
  // the output must be exactly zero.
  const size_t killAt = 505 * 441 / 10;
  EXPECT_NEAR(cap.left[killAt - 1], 0.5f, 0.001f);
  for (size_t i = killAt; i < cap.Frames(); ++i)
    ASSERT_EQ(cap.left[i], 0.0f) << "frame " << i;
}

TEST_F(SoundMixer, KillAfterTheEndButBeforeDeliveryCallsNothing) {
  WriteWav(Path("short.wav"), 44100, 1, 4410, Level(0.25f));
  auto sound = TSound::Get("short.wav");
  Recorder rec;
  auto inst = sound->Play(false);
  inst->SetCompleteAction(&rec, sound);
  // The sound ended at 100 ms but no update has run since, so its completion is still waiting.
  // Kill has to withdraw it, or the next Update would make the call.
  fw::TimeSource::Advance(200);
  inst->Kill();
  manager->Update();
  EXPECT_TRUE(rec.times.empty());
}

// Master x type x instance, read back from the mixed output.
TEST_F(SoundMixer, VolumesMultiply) {
  // The field other is the volume of type 1002, which no playing sound uses. It varies between
  // rows so that a mix-up of types would change the measured level.
  struct Case { float master, type, other, instance; };
  const Case cases[] = {
      {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.4f, 1.0f, 1.0f},
      {1.0f, 1.0f, 0.0f, 0.3f}, {0.5f, 0.5f, 0.2f, 0.8f}, {0.0f, 1.0f, 1.0f, 1.0f},
      {1.0f, 0.0f, 1.0f, 1.0f},
  };
  // A constant level makes each sample show the gain directly. Twenty seconds easily outlast the
  // seven rows of 150 ms each.
  WriteWav(Path("dc.wav"), 44100, 2, 44100 * 20, Level(0.8f));
  auto sound = TSound::Get("dc.wav", true, 1001);
  auto inst = sound->Play(false);
  uint32_t t = 0;
  for (const Case& c : cases) {
    manager->SetVolume(c.master);
    manager->SetTypeVolume(1001, c.type);
    manager->SetTypeVolume(1002, c.other);  // another type: no effect on this sound
    inst->SetVolume(c.instance);
    t += 100;
    RunUntil(t);  // let the gain ramp settle
    // Opening the same path again starts a new capture, so each row reads only its own 50 ms,
    // which are 2205 frames.
    ASSERT_TRUE(manager->SetCaptureFile(Path("vol.wav")));
    t += 50;
    RunUntil(t);
    const Capture cap = ReadCapture(Path("vol.wav"));
    ASSERT_EQ(cap.Frames(), 2205u);
    // In the fifth row this is 0.8 * 0.5 * 0.5 * 0.8 = 0.16; the 0.2 of the other type must not
    // enter.
    const float expected = 0.8f * c.master * c.type * c.instance;
    for (size_t i = 0; i < cap.Frames(); i += 97) {
      ASSERT_NEAR(cap.left[i], expected, 0.0005f) << c.master << " " << c.type << " " << c.instance;
      ASSERT_NEAR(cap.right[i], expected, 0.0005f);
    }
  }
  // The last row set this type to zero, and that value is still stored.
  EXPECT_FLOAT_EQ(manager->GetTypeVolume(1001), 0.0f);
  EXPECT_FLOAT_EQ(manager->GetTypeVolume(1005), 1.0f);  // never set
}

TEST_F(SoundMixer, LoweringAVolumeALotGlidesDownAndNeverBelowTheNewLevel) {
  // The gain glides to its new value over 128 frames; a glide that overshot would dip
  // below the new level (even below silence) in some frame before settling.
  struct Case {
    // The label goes into the trace, so a failure tells which of the three volumes was being
    // lowered.
    const char* what;
    std::function<void(TSoundManager*, TSoundInstance*, float)> set;
  };
  const std::vector<Case> cases = {
      {"instance", [](TSoundManager*, TSoundInstance* i, float v) { i->SetVolume(v); }},
      {"type", [](TSoundManager* m, TSoundInstance*, float v) { m->SetTypeVolume(1001, v); }},
      {"master", [](TSoundManager* m, TSoundInstance*, float v) { m->SetVolume(v); }},
  };
  WriteWav(Path("dc.wav"), 44100, 2, 44100 * 20, Level(0.8f));
  auto sound = TSound::Get("dc.wav", true, 1001);
  auto inst = sound->Play(false);
  uint32_t t = 0;
  for (const Case& c : cases) {
    for (float to : {0.05f, 0.001f, 0.0f}) {
      SCOPED_TRACE(std::string(c.what) + " to " + std::to_string(to));
      // All three volumes go back to full first, so each glide starts from 0.8 whatever the
      // previous pass left behind.
      for (const Case& each : cases) each.set(manager, inst.get(), 1.0f);
      t += 100;
      RunUntil(t);
      // The capture opens before the volume changes, so its first frame is also the first of the
      // glide and no dip can go unseen.
      ASSERT_TRUE(manager->SetCaptureFile(Path("down.wav")));
      c.set(manager, inst.get(), to);
      t += 50;
      RunUntil(t);
      const Capture cap = ReadCapture(Path("down.wav"));
      ASSERT_GT(cap.Frames(), 1000u);
      const float level = 0.8f * to;
      // One step of a 16-bit sample, which is how finely the capture stores levels. The
      // comparisons allow for this much rounding.
      const float quantum = 1.0f / 32768.0f;
      float previous = 0.8f + quantum;
      for (size_t i = 0; i < cap.Frames(); ++i) {
        ASSERT_GE(cap.left[i], level - quantum) << "frame " << i;
        // Each frame is compared with the one before it, so a glide that dipped and recovered
        // fails even if it ends at the right level.
        ASSERT_LE(cap.left[i], previous + quantum) << "frame " << i << " rose again";
        previous = cap.left[i];
      }
      // The 50 ms hold 2205 frames, far more than the 128 of the glide, so the last one must have
      // settled.
      EXPECT_NEAR(cap.left[cap.Frames() - 1], level, quantum);
      EXPECT_LT(cap.left[0], 0.8f - quantum) << "the glide starts at once";
    }
  }
}

TEST_F(SoundMixer, TwoTracksPlayAtOnceAndEndOnTheirOwn) {
  WriteWav(Path("a.wav"), 44100, 2, 44100, Level(0.2f));
  // This track is mono and the other stereo; the checks on both sides below show that a mono sound
  // reaches left and right at full level.
  WriteWav(Path("b.wav"), 44100, 1, 88200, Level(0.3f));
  auto a = TSound::Get("a.wav", false, 1000);
  auto b = TSound::Get("b.wav", false, 1000);
  ASSERT_TRUE(manager->SetCaptureFile(Path("mix.wav")));
  Recorder ra, rb;
  auto ia = a->Play(false);
  ia->SetCompleteAction(&ra, a);
  auto ib = b->Play(false);
  ib->SetCompleteAction(&rb, b);
  EXPECT_EQ(manager->GetPlayingCount(), 2);
  // With frames of 16 ms, 62 of them reach 992 and 63 reach 1008, so the one-second track is
  // reported at 1008. The two-second track ends exactly on the 125th.
  RunUntil(3000, 16);
  EXPECT_EQ(ra.times, std::vector<uint32_t>{1008});  // first frame at or after 1000 ms
  EXPECT_EQ(rb.times, std::vector<uint32_t>{2000});
  const Capture cap = ReadCapture(Path("mix.wav"));
  ASSERT_EQ(cap.Frames(), 3u * 44100);
  EXPECT_NEAR(cap.left[100], 0.5f, 0.001f);
  EXPECT_NEAR(cap.right[44099], 0.5f, 0.001f);
  // The samples do not follow the frame pace: the first track stops at frame 44100 exactly,
  // although its completion came 8 ms later.
  EXPECT_NEAR(cap.left[44100], 0.3f, 0.001f);
  EXPECT_NEAR(cap.right[88199], 0.3f, 0.001f);
  EXPECT_EQ(cap.left[88200], 0.0f);
}

// Many instances of one sound and of several sounds sum sample for sample; each ends on
// its own and is told once.
TEST_F(SoundMixer, ManyInstancesAtOnceSumAndEndOnTheirOwn) {
  WriteWav(Path("dc.wav"), 44100, 1, 44100, Level(0.02f));       // 1 s
  WriteWav(Path("dc_half.wav"), 44100, 1, 22050, Level(0.05f));  // 0.5 s
  auto one = TSound::Get("dc.wav"), half = TSound::Get("dc_half.wav");
  ASSERT_TRUE(one && half);
  ASSERT_TRUE(manager->SetCaptureFile(Path("many.wav")));
  // The vector gets its full size before pointers to its elements are handed out, since growing it
  // later would move the recorders.
  std::vector<Recorder> recs(30);
  // The handles must be kept until the end, because an instance whose handle is released no longer
  // reports its completion.
  std::vector<boost::shared_ptr<TSoundInstance>> insts;
  for (int i = 0; i < 30; ++i) {
    insts.push_back(i < 20 ? one->Play(false) : half->Play(false));
    insts.back()->SetCompleteAction(&recs[size_t(i)], i < 20 ? one : half);
  }
  EXPECT_EQ(manager->GetPlayingCount(), 30);
  RunUntil(1500);
  EXPECT_EQ(manager->GetPlayingCount(), 0);
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(recs[size_t(i)].times, std::vector<uint32_t>{i < 20 ? 1000u : 500u}) << i;
  const Capture cap = ReadCapture(Path("many.wav"));
  ASSERT_GE(cap.Frames(), 44100u + 10);
  // Twenty instances at 0.02 and ten at 0.05 add up to 0.4 + 0.5. The sum stays below full scale,
  // so clipping cannot hide a missing instance.
  EXPECT_NEAR(cap.left[100], 20 * 0.02f + 10 * 0.05f, 0.002f);   // 0.9
  EXPECT_NEAR(cap.right[22049], 0.9f, 0.002f);
  EXPECT_NEAR(cap.left[22050], 20 * 0.02f, 0.002f);             // the short ones ended
  EXPECT_NEAR(cap.left[44099], 0.4f, 0.002f);
  EXPECT_EQ(cap.left[44100], 0.0f);
}

// A cross-fade: one track falls while the other rises, frame by frame from the game side.
TEST_F(SoundMixer, CrossFadeOfTwoMusicTracks) {
  WriteWav(Path("m1.wav"), 44100, 2, 44100 * 4, Level(0.5f));
  // The opposite sign makes the two tracks cancel when they are equally loud, so the sign and size
  // of the mix tell how far the fade has come.
  WriteWav(Path("m2.wav"), 44100, 2, 44100 * 4, Level(-0.5f));
  auto m1 = TSound::Get("m1.wav", false, 1000);
  auto m2 = TSound::Get("m2.wav", false, 1000);
  auto i1 = m1->Play(false);
  auto i2 = m2->Play(false);
  i2->SetVolume(0);
  ASSERT_TRUE(manager->SetCaptureFile(Path("xf.wav")));
  for (uint32_t t = 10; t <= 2000; t += 10) {
    // The clock moves before the volumes are set, so the 10 ms just passed still belong to the old
    // volumes and the new ones hold from t on.
    fw::TimeSource::Advance(10);
    const float p = t / 2000.0f;
    i1->SetVolume(1 - p);
    i2->SetVolume(p);
    manager->Update();
  }
  RunUntil(2200);
  const Capture cap = ReadCapture(Path("xf.wav"));
  ASSERT_GT(cap.Frames(), 2100u * 441 / 10);
  // Each volume holds from the frame it was set in; read past the short gain ramp.
  EXPECT_NEAR(cap.left[441 * 10 + 200], 0.5f * 0.95f - 0.5f * 0.05f, 0.001f);  // 100 ms
  EXPECT_NEAR(cap.left[441 * 100 + 200], 0.0f, 0.001f);                        // 1 s
  EXPECT_NEAR(cap.left[441 * 210], -0.5f, 0.001f);                           // after
  EXPECT_TRUE(i1->IsPlaying());  // silent, still playing
  EXPECT_TRUE(i2->IsPlaying());
}

TEST_F(SoundMixer, SetPositionMovesTheEnd) {
  WriteWav(Path("tone.wav"), 44100, 1, 44100, Sine(440, 44100));
  auto sound = TSound::Get("tone.wav");
  Recorder rec;
  auto inst = sound->Play(false);
  inst->SetCompleteAction(&rec, sound);
  // Starting at 0.75 s leaves 11025 frames to play, so the completion comes at 250 ms instead of
  // 1000.
  inst->SetPosition(0.75f);
  RunUntil(1000);
  EXPECT_EQ(rec.times, std::vector<uint32_t>{250});

  Recorder past;
  auto late = sound->Play(false);
  late->SetCompleteAction(&past, sound);
  // The completion is not sent from within SetPosition: the recorder gets 1001, the time of the
  // next update, and not 1000.
  late->SetPosition(5.0f);  // past the end: ends at the next mix, by itself
  fw::TimeSource::Advance(1);
  manager->Update();
  EXPECT_EQ(past.times, std::vector<uint32_t>{1001});
}

// The game's own instances release their handle inside the completion call and start
// the next sound from there.
TEST_F(SoundMixer, CompletionMayReleaseItsInstanceAndPlayAnother) {
  WriteWav(Path("a.wav"), 44100, 1, 4410, Level(0.1f));
  auto sound = TSound::Get("a.wav");
  Recorder rec;
  boost::shared_ptr<TSoundInstance> inst = sound->Play(false);
  int chained = 0;
  rec.then = [&] {
    // This may drop the last handle outside the manager while the instance's own completion is
    // being delivered, so the instance must stay valid until that call returns.
    inst.reset();
    // The first two calls start another sound and the third does not, which gives three
    // completions in all and leaves inst empty.
    if (chained++ < 2) {
      inst = sound->Play(false);
      inst->SetCompleteAction(&rec, sound);
    }
  };
  inst->SetCompleteAction(&rec, sound);
  RunUntil(1000);
  // Each new sound starts at the time of the call that plays it, so the ends are exactly 100 ms
  // apart with no gap added.
  EXPECT_EQ(rec.times, (std::vector<uint32_t>{100, 200, 300}));
  EXPECT_FALSE(inst);
}

TEST_F(SoundMixer, ReleasedHandles) {
  WriteWav(Path("dc.wav"), 44100, 1, 22050, Level(0.4f));
  auto sound = TSound::Get("dc.wav");
  Recorder rec;
  {
    auto oneShot = sound->Play(false);
    oneShot->SetCompleteAction(&rec, sound);
    auto loop = sound->Play(true);
    // Both handles are still alive here. They go at the closing brace, and the count checked
    // afterwards shows what that release did.
    EXPECT_EQ(manager->GetPlayingCount(), 2);
  }
  // The loop could never be stopped now, so it stopped; the one-shot plays out, silently
  // for its former owner.
  EXPECT_EQ(manager->GetPlayingCount(), 1);
  ASSERT_TRUE(manager->SetCaptureFile(Path("out.wav")));
  RunUntil(1000);
  EXPECT_EQ(manager->GetPlayingCount(), 0);
  EXPECT_TRUE(rec.times.empty());
  const Capture cap = ReadCapture(Path("out.wav"));
  ASSERT_EQ(cap.Frames(), 44100u);
  // The one-shot has 22050 frames, and its last one is still heard although nobody has held a
  // handle since time 0.
  EXPECT_NEAR(cap.left[22049], 0.4f, 0.001f);
  EXPECT_EQ(cap.left[22050], 0.0f);
}

TEST_F(SoundMixer, SameInputGivesTheSameMixOnEveryRun) {
  WriteWav(Path("t1.wav"), 22050, 1, 30000, Sine(523, 22050));
  // Neither sound has the rate of the mix, so resampling is part of what has to repeat exactly.
  WriteWav(Path("t2.wav"), 48000, 2, 40000, Sine(330, 48000));
  auto run = [&](const std::string& out) {
    // Each run needs the clock back at zero and a fresh manager. The old manager must be destroyed
    // first, as Create gives null while one exists.
    fw::TimeSource::UseVirtual(0);
    TSoundManager::Destroy(manager);
    manager = TSoundManager::Create(true);
    EXPECT_TRUE(manager->SetCaptureFile(Path(out)));
    auto s1 = TSound::Get("t1.wav");
    auto s2 = TSound::Get("t2.wav");
    auto i1 = s1->Play(false);
    RunUntil(333, 17);
    auto i2 = s2->Play(true);
    i1->SetVolume(0.7f);
    RunUntil(1500, 17);
    i2->Kill();
    RunUntil(2000, 17);
    TSoundManager::Destroy(manager);  // closes the capture
    // The next run, and the fixture after it, expect a live manager in this member.
    manager = TSoundManager::Create(true);
    return testsupport::ReadFile(Path(out));
  };
  const std::string first = run("r1.wav"), second = run("r2.wav");
  // 44 bytes of WAV header, then 2000 ms of 88200 frames with two 16-bit channels, 4 bytes a
  // frame: 352844 bytes.
  EXPECT_EQ(first.size(), 44u + 2000u * 441 / 10 * 4);
  // Comparing with == inside EXPECT_TRUE keeps a failure from printing two files of binary data.
  EXPECT_TRUE(first == second);
}

TEST_F(SoundMixer, OnlyOneManagerAtATime) {
  EXPECT_EQ(TSoundManager::Create(true), nullptr);
  // The refused call must also leave the existing manager as the current one.
  EXPECT_EQ(TSoundManager::Current(), manager);
}

TEST_F(SoundMixer, InstancesOutliveTheManagerSafely) {
  WriteWav(Path("a.wav"), 44100, 1, 44100, Level(0.1f));
  auto sound = TSound::Get("a.wav");
  Recorder rec;
  auto inst = sound->Play(true);
  inst->SetCompleteAction(&rec, sound);
  TSoundManager::Destroy(manager);
  manager = nullptr;
  EXPECT_FALSE(inst->IsPlaying());
  // Calls on an instance whose manager is gone must do no harm, so the handle can be released in
  // any order.
  inst->SetVolume(0.5f);
  inst->Kill();
  auto orphan = sound->Play(false);  // no manager: a silent instance that never plays
  EXPECT_FALSE(orphan->IsPlaying());
  manager = TSoundManager::Create(true);
  ASSERT_NE(manager, nullptr);
  // The new manager must not take over the old looping instance or deliver anything to its
  // recorder.
  RunUntil(2000);
  EXPECT_TRUE(rec.times.empty());
}

// With a device (SDL's dummy driver in the tests) the device thread mixes. Nothing here
// measures time: the test waits (with a generous limit) for the device thread to have
// mixed the sound, then checks who delivered the completion.
TEST(SoundDevice, OpensAndClosesWithARealtimeDevice) {
  // The clock is not advanced anywhere in this test, so mixed frames can only come from the device
  // thread.
  fw::TimeSource::UseVirtual(0);
  TSoundManager* m = TSoundManager::Create(false);
  ASSERT_NE(m, nullptr);
  const std::string dir = testsupport::MakeTempDir("sounddev");
  fw::Content::SetRoot(dir);
  WriteWav(dir + "/a.wav", 44100, 1, 44100, Level(0.1f));
  auto sound = TSound::Get("a.wav");
  ASSERT_TRUE(sound);
  auto inst = sound->Play(true);
  inst->SetVolume(0.5f);
  m->Update();
  if (!m->HasDevice()) {
    // This test has no fixture to clean up after it. A manager left behind here would make Create
    // give null in the next test.
    TSoundManager::Destroy(m);
    GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  }
  WriteWav(dir + "/blip.wav", 44100, 1, 2205, Level(0.1f));
  auto blip = TSound::Get("blip.wav");
  Recorder rec;
  std::thread::id callThread;
  rec.then = [&] { callThread = std::this_thread::get_id(); };
  auto once = blip->Play(false);
  once->SetCompleteAction(&rec, blip);
  // Up to 2000 waits of 5 ms allow at least ten seconds for a sound of 50 ms. IsPlaying turns
  // false as soon as the device thread has mixed the end.
  for (int i = 0; i < 2000 && once->IsPlaying(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(once->IsPlaying()) << "the device thread never mixed the sound";
  EXPECT_TRUE(rec.times.empty());  // ended on the device thread, not yet delivered
  m->Update();
  // The second update shows that the completion is taken out once delivered and not repeated.
  m->Update();
  EXPECT_EQ(rec.times.size(), 1u);
  EXPECT_EQ(callThread, std::this_thread::get_id());
  EXPECT_GE(m->GetMixedFrames(), 2205u);
  EXPECT_TRUE(inst->IsPlaying());
  TSoundManager::Destroy(m);
  // Destroying the manager stops the loop, which was still playing on the line before.
  EXPECT_FALSE(inst->IsPlaying());
  testsupport::RunCommand("rm -rf '" + dir + "'");
}

}  // namespace

namespace {

// No device can be opened: the manager says so and mixes on the clock instead, so sounds
// still end and complete.
TEST(SoundDevice, WithoutADeviceFallsBackToClockedMixing) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // The text is copied before setenv runs, since changing the variable may invalidate the pointer
  // getenv returned.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no_such_audio_driver", 1);
  fw::TimeSource::UseVirtual(0);
  TSoundManager* m = TSoundManager::Create(false);
  // The driver matters only while the manager is created. It is restored before the first
  // assertion, so a failure cannot leave the bad name to later tests, and a variable that was
  // unset becomes unset again.
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->HasDevice());
  const std::string dir = testsupport::MakeTempDir("soundfb");
  fw::Content::SetRoot(dir);
  WriteWav(dir + "/a.wav", 44100, 2, 44100, Level(0.1f));
  auto sound = TSound::Get("a.wav");
  ASSERT_TRUE(sound);
  Recorder rec;
  auto inst = sound->Play(false);
  inst->SetCompleteAction(&rec, sound);
  for (int i = 0; i < 100; ++i) {
    fw::TimeSource::Advance(20);
    m->Update();
  }
  // With steps of 20 ms the fiftieth update lands on 1000 ms exactly, so the time is not rounded
  // up.
  EXPECT_EQ(rec.times, std::vector<uint32_t>{1000});
  // The hundred steps cover 2000 ms, or 88200 frames: the mix keeps pace with the clock even after
  // the only sound has ended.
  EXPECT_EQ(m->GetMixedFrames(), 2u * 44100);
  TSoundManager::Destroy(m);
  testsupport::RunCommand("rm -rf '" + dir + "'");
}

}  // namespace
