// Sounds and their instances, headless: the volumes the framework instances receive, what
// the mixer hears, fades on the sound manager's clock, start offsets and completion.
#include <cmath>
#include <vector>

#include "sound_fixture.h"

namespace morvanto {
namespace {

using soundfixture::SoundManagerFixture;

class SoundTest : public SoundManagerFixture {
 protected:
  void WriteContent() override {
    WriteDatabase("return {}");
    WriteLevel("sounds/second.wav", 1000, 0.5f);
    WriteLevel("sounds/short.wav", 200, 0.5f);
  }
  boost::shared_ptr<ExtendedSound> Second() {
    return ExtendedSound::Create("sounds/second.wav", false, kSoundTypeEffect);
  }
};

double Mean(const std::vector<float>& v) {
  double sum = 0;
  for (float x : v) sum += x;
  return v.empty() ? 0.0 : sum / double(v.size());
}

TEST_F(SoundTest, HeardVolumeIsTypeTimesBaseAndMuteSilencesWithoutEndingTheSound) {
  struct Case {
    float base, type;
    bool muted;
    float instanceVolume;  // what the framework instance receives
  };
  const std::vector<Case> cases = {
      {1.0f, 0.65f, false, 0.65f}, {0.5f, 0.8f, false, 0.4f}, {2.0f, 0.25f, false, 0.5f},
      {0.0f, 0.8f, false, 0.0f},   {-0.3f, 1.0f, false, 0.0f}, {0.5f, 0.0f, false, 0.0f},
      {0.5f, 0.8f, true, 0.0f},
  };
  auto sound = Second();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << " x " << c.type << (c.muted ? " muted" : ""));
    manager->SetTypeVolume(kSoundTypeEffect, c.type);
    manager->SetMute(c.muted);
    auto instance = sound->Play(true, c.base, 0, 0, 0);
    EXPECT_FALSE(instance->IsFading());  // no fade-in: applied at once
    EXPECT_NEAR(HeardVolume(instance), c.instanceVolume, 1e-6);
    Run(20);
    EXPECT_FALSE(instance->IsStopped());
    EXPECT_TRUE(InList(instance));
    // The mixer applies the framework's master volume on top; its type volumes stay
    // neutral, so the type volume is heard once: master x instance.
    const float master = c.muted ? 0.0f : 1.0f;
    const std::vector<float> heard = Capture(50);
    ASSERT_EQ(heard.size(), 2205u);
    EXPECT_NEAR(Mean(heard), 0.5 * master * c.instanceVolume, 0.001);
    manager->StopAll();
  }
}

TEST_F(SoundTest, FadeInRisesOnTheManagerClockThenHoldsFullLevel) {
  manager->SetTypeVolume(kSoundTypeEffect, 1.0f);
  auto instance = Second()->Play(true, 0.8f, 0, 1000, 0);
  EXPECT_TRUE(instance->IsFading());
  EXPECT_NEAR(HeardVolume(instance), 0.0f, 1e-6);
  Run(250);
  EXPECT_NEAR(HeardVolume(instance), 0.8f * 0.25f, 1e-4);
  Run(500);
  EXPECT_NEAR(HeardVolume(instance), 0.8f * 0.75f, 1e-4);
  Run(250);
  EXPECT_NEAR(HeardVolume(instance), 0.8f, 1e-5);
  EXPECT_FALSE(instance->IsFading());  // the finished fade-in is dropped
  Run(1000);
  EXPECT_NEAR(HeardVolume(instance), 0.8f, 1e-5);
  EXPECT_FALSE(instance->IsStopped());
}

TEST_F(SoundTest, FadeOutThatInterruptsAFadeInStartsAtItsLevelAndEndsAtSilence) {
  manager->SetTypeVolume(kSoundTypeEffect, 1.0f);
  auto instance = Second()->Play(true, 1.0f, 0, 2000, 0);
  Run(500);
  ASSERT_NEAR(HeardVolume(instance), 0.25f, 1e-4);
  instance->FadeOut(2000);
  EXPECT_TRUE(instance->IsFadingOut());
  Run(10);
  // From a quarter, down at the slope of a 2000 ms fade: no jump to full level.
  EXPECT_NEAR(HeardVolume(instance), 0.25f - 0.005f, 1e-4);
  Run(240);
  EXPECT_NEAR(HeardVolume(instance), 0.125f, 1e-4);
  instance->FadeOut(100);  // a second fade-out changes nothing
  Run(200);
  EXPECT_NEAR(HeardVolume(instance), 0.025f, 1e-4);
  Run(40);
  EXPECT_FALSE(instance->IsStopped());
  EXPECT_TRUE(InList(instance));
  Run(10);  // 500 ms after the fade-out began: silent, so over
  EXPECT_TRUE(instance->IsStopped());
  EXPECT_FALSE(InList(instance));
  EXPECT_EQ(Mixer()->GetPlayingCount(), 0);
}

TEST_F(SoundTest, PlainFadeOutEndsTheSoundWhenItFinishes) {
  manager->SetTypeVolume(kSoundTypeEffect, 0.5f);
  auto instance = Second()->Play(true, 1.0f, 0, 0, 0);
  Run(100);
  instance->FadeOut(400);
  Run(200);
  EXPECT_NEAR(HeardVolume(instance), 0.25f, 1e-4);
  Run(190);
  EXPECT_FALSE(instance->IsStopped());
  Run(10);
  EXPECT_TRUE(instance->IsStopped());
  EXPECT_TRUE(manager->GetInstances().empty());
  const std::vector<float> after = Capture(50);
  for (float v : after) ASSERT_EQ(v, 0.0f);
}

TEST_F(SoundTest, StartOffsets) {
  struct Case {
    bool loop;
    uint32_t startMs;
    bool plays;
    float position;      // seconds, right after the start
    uint32_t endsAfter;  // ms until it ends by itself (0: never within the test)
  };
  const std::vector<Case> cases = {
      {false, 0, true, 0.0f, 1000},  {false, 400, true, 0.4f, 600},
      {false, 999, true, 0.999f, 10}, {false, 1000, false, 0.0f, 0},
      {false, 5000, false, 0.0f, 0}, {true, 400, true, 0.0f, 0},
      {true, 5000, true, 0.0f, 0},
  };
  auto sound = Second();
  ASSERT_EQ(sound->GetLengthMs(), 1000u);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.loop ? "loop " : "once ") << c.startMs);
    auto instance = sound->Play(c.loop, 1.0f, 0, 0, c.startMs);
    EXPECT_TRUE(InList(instance));
    if (!c.plays) {
      EXPECT_TRUE(instance->IsStopped());
      EXPECT_EQ(Mixer()->GetPlayingCount(), 0);
      const std::vector<float> heard = Capture(30);
      for (float v : heard) ASSERT_EQ(v, 0.0f);
      EXPECT_FALSE(InList(instance));  // dropped at the manager's next run
      continue;
    }
    ASSERT_FALSE(instance->IsStopped());
    EXPECT_NEAR(instance->GetPlatformInstance()->GetPosition(), c.position, 0.001f);
    if (c.endsAfter > 0) {
      Run(c.endsAfter - 10);
      EXPECT_FALSE(instance->IsStopped());
      Run(10);
      EXPECT_TRUE(instance->IsStopped());
      EXPECT_FALSE(InList(instance));
    } else {
      Run(3000);
      EXPECT_FALSE(instance->IsStopped());
      instance->Stop();
      EXPECT_TRUE(instance->IsStopped());
      instance->Stop();  // a second stop is harmless
    }
    Run(10);
    EXPECT_TRUE(manager->GetInstances().empty());
  }
}

TEST_F(SoundTest, UnchangedVolumeIsNotSentAgainUnlessMarkedDirty) {
  auto instance = Second()->Play(true, 0.5f, 0, 0, 0);
  const float applied = HeardVolume(instance);
  ASSERT_NEAR(applied, 0.5f * 0.65f, 1e-6);
  // Change the framework instance behind the game's back: as long as the game sends
  // nothing, the change stays.
  instance->GetPlatformInstance()->SetVolume(0.123f);
  instance->SetVolume(0.5f);
  Run(30);
  EXPECT_FLOAT_EQ(HeardVolume(instance), 0.123f);
  instance->MarkDirty();
  Run(10);
  EXPECT_FLOAT_EQ(HeardVolume(instance), applied);
  instance->SetVolume(0.2f);
  EXPECT_NEAR(HeardVolume(instance), 0.2f * 0.65f, 1e-6);  // at once, not next frame
}

TEST_F(SoundTest, CompletionStopsTheInstanceAndTheManagerLetsItGo) {
  auto sound = ExtendedSound::Create("sounds/short.wav", false, kSoundTypeEffect);
  auto instance = sound->Play(false, 1.0f, 0, 0, 0);
  Run(190);
  EXPECT_FALSE(instance->IsStopped());
  Run(10);
  EXPECT_TRUE(instance->IsStopped());
  EXPECT_FALSE(InList(instance));
  EXPECT_FALSE(instance->UpdateVolume());
  instance->FadeOut(100);  // no-op once stopped
  EXPECT_FALSE(instance->IsFading());
}

TEST_F(SoundTest, ReleasingALoopStopsIt) {
  boost::weak_ptr<ExtendedSoundInstance> weak;
  {
    auto instance = Second()->Play(true, 1.0f, 7, 0, 0);
    weak = instance;
    Run(20);
  }
  EXPECT_FALSE(weak.expired());  // the manager still holds it and it plays on
  EXPECT_EQ(Mixer()->GetPlayingCount(), 1);
  manager->StopChannel(7);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(Mixer()->GetPlayingCount(), 0);
}

TEST_F(SoundTest, NamesDecideSameness) {
  auto a = Second();
  auto b = Second();
  auto c = ExtendedSound::Create("sounds/short.wav", true, kSoundTypeMusic);
  EXPECT_TRUE(a->IsSameSound(b));
  EXPECT_FALSE(a->IsSameSound(c));
  EXPECT_FALSE(a->IsSameSound(boost::shared_ptr<ExtendedSound>()));
  EXPECT_TRUE(a->IsSameSound(b->Play(false, 1.0f, 0, 0, 0)));
  EXPECT_FALSE(a->IsSameSound(boost::shared_ptr<ExtendedSoundInstance>()));
  EXPECT_EQ(c->GetName(), "sounds/short.wav");
  EXPECT_EQ(c->GetLengthMs(), 200u);
  EXPECT_FALSE(c->GetSound()->IsPreloaded());  // streamed
  EXPECT_EQ(c->GetSound()->GetType(), 1000);
  EXPECT_TRUE(b->GetSound()->IsPreloaded());
  EXPECT_EQ(b->GetSound()->GetType(), 1001);
}

TEST_F(SoundTest, MissingFileStopsTheProgramWithItsName) {
  EXPECT_DEATH(ExtendedSound::Create("sounds/nothing.wav", false, kSoundTypeEffect),
               "Unable to open sound file 'sounds/nothing.wav'");
}

}  // namespace
}  // namespace morvanto
