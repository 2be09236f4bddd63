// A headless framework with the game's sound manager, on a temporary content folder that
// each test fills with its own sounds and database script. Time is virtual: every frame
// moves it by 10 ms, the mixer mixes exactly that much and the manager's task runs.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../framework/sound_test_helpers.h"
#include "fw/platform.h"
#include "fw/script.h"
#include "fw/sound.h"
#include "fw/windowmanager.h"
#include "shell/extended_sound.h"
#include "shell/sound_manager.h"
#include "test_support.h"

namespace morvanto {
namespace soundfixture {

constexpr uint32_t kStepMs = 10;

class SoundManagerFixture : public ::testing::Test {
 protected:
  // Override to write files before the framework and the manager start.
  virtual void WriteContent() {}
  // Whether SetUp creates the manager.
  virtual bool CreateManager() { return true; }

  void SetUp() override {
    dir = testsupport::MakeTempDir("gsound");
    ASSERT_FALSE(dir.empty());
    WriteContent();
    TPlatform::Options options;
    options.headless = true;
    options.contentDir = dir;
    options.prefsDir = dir + "/prefs";
    options.stepMs = kStepMs;
    platform = TPlatform::Startup(options);
    ASSERT_NE(platform, nullptr);
    ASSERT_NE(platform->GetSoundManager(), nullptr);
    if (CreateManager()) {
      ExtendedSoundManager::Create();
      manager = ExtendedSoundManager::GetInstance();
      ASSERT_NE(manager, nullptr);
    }
  }

  void TearDown() override {
    ExtendedSoundManager::Destroy();
    TPlatform::Shutdown();
    testsupport::RunCommand("rm -rf '" + dir + "'");
  }

  // A mono 44100 Hz WAV of a constant level (so mixed values are exact) in the content.
  void WriteLevel(const std::string& name, uint32_t ms, float level) {
    soundtest::WriteWav(dir + "/" + name, 44100, 1, int(ms * 441 / 10),
                        soundtest::Level(level));
  }
  void WriteDatabase(const std::string& lua) {
    testsupport::WriteFile(dir + "/scripts/common_sounds.lua", lua);
  }

  // Runs frames until the virtual clock has moved on by `ms` (a multiple of the step).
  void Run(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += kStepMs) platform->RunFrame();
  }
  uint32_t Now() const { return fw::TimeSource::NowMs(); }

  TSoundManager* Mixer() { return platform->GetSoundManager(); }
  TScript* Script() { return platform->GetWindowManager()->GetScript(); }

  // The volume the framework instance was last given; -1 when the instance is stopped.
  static float HeardVolume(const boost::shared_ptr<ExtendedSoundInstance>& instance) {
    auto p = instance->GetPlatformInstance();
    return p ? p->GetVolume() : -1.0f;
  }

  // Captures what is mixed during the next `ms` and answers the left channel.
  std::vector<float> Capture(uint32_t ms) {
    const std::string path = dir + "/capture.wav";
    EXPECT_TRUE(Mixer()->SetCaptureFile(path));
    Run(ms);
    EXPECT_TRUE(Mixer()->SetCaptureFile(""));
    return soundtest::ReadCapture(path).left;
  }

  bool InList(const boost::shared_ptr<ExtendedSoundInstance>& instance) const {
    for (const auto& i : manager->GetInstances())
      if (i == instance) return true;
    return false;
  }

  std::string dir;
  TPlatform* platform = nullptr;
  ExtendedSoundManager* manager = nullptr;
};

}  // namespace soundfixture
}  // namespace morvanto
