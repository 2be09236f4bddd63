// Helpers for the tests of the concrete effects: a headless framework with the game's
// sound manager on a stepped virtual clock (10 ms a frame), a clock for the effects, and
// item sets made of generated pictures that the test owns.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../framework/draw_test_util.h"
#include "../shell/sound_fixture.h"
#include "fw/time.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace effecttest {

class EffectFixture : public soundfixture::SoundManagerFixture {
 protected:
  void WriteContent() override {
    WriteLevel("sounds/swish.wav", 3000, 0.5f);
    WriteDatabase("return { swish = { 'sounds/swish.wav' } }\n");
  }
  void SetUp() override {
    soundfixture::SoundManagerFixture::SetUp();
    clock.Start();
  }
  void TearDown() override {
    VisualItemSet::DestroyClones();
    sets.clear();
    items.clear();
    soundfixture::SoundManagerFixture::TearDown();
  }

  // A w x h white picture in the content folder.
  std::string Picture(const std::string& name, int w, int h) {
    EXPECT_TRUE(drawtest::WriteImage(dir + "/" + name, w, h,
                                     [](int, int) { return drawtest::Argb(255, 255, 255, 255); }));
    return name;
  }
  // A set of one item whose picture of w x h is centred on (x, y); the test owns both.
  VisualItemSet* Set(const std::string& name, float x = 100, float y = 100, int w = 16,
                     int h = 16) {
    const std::string file = Picture(name + ".png", w, h);
    items.emplace_back(new VisualItem(file, name, x, y, true));
    sets.emplace_back(new VisualItemSet(name));
    sets.back()->AddItem(items.back().get());
    return sets.back().get();
  }

  TClock clock;
  std::vector<std::unique_ptr<VisualItem>> items;
  std::vector<std::unique_ptr<VisualItemSet>> sets;
};

}  // namespace effecttest
}  // namespace morvanto
