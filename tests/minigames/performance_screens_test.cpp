// The developer test screens on their sample styles: the language switch of the first, the
// parrot's exchange of the second, the plain third.
#include <gtest/gtest.h>

#include "minigame_fixture.h"
#include "minigames/performance/performance_screens.h"
#include "toolkit/effect_list.h"
#include "toolkit/movement_effects.h"
#include "toolkit/visual_item.h"

namespace morvanto {
namespace {

class PerformanceScreensTest : public minigametest::MinigameFixture {
 protected:
  void SetUp() override { StartMinigames("performance"); }
  // Only the set's first item is read, so the text to be checked must be that item.
  std::string Text(GameScreen* screen, const char* set) const {
    return screen->GetSceneManager()->GetSet(set)->GetItem(0)->GetText();
  }
  bool Shown(GameScreen* screen, const std::string& set) const {
    return screen->GetSceneManager()->GetSet(set)->IsEnabled();
  }
  // The frame after the release lets the screen act on the click before the caller checks the
  // result.
  void Click(GameScreen* screen, const TPoint& at) {
    screen->OnMouseDown(at);
    screen->OnMouseUp(at);
    platform_->RunFrame();
  }
};

TEST_F(PerformanceScreensTest, TheLanguageTestOpensInGermanAndItsButtonsSwitchTheLanguage) {
  auto* screen = Open<PerformanceScreen1>("screens/performance_screen1.lua", 11);
  ASSERT_NE(screen, nullptr);
  // This screen goes without the scene HUD, unlike the third one below.
  EXPECT_FALSE(screen->UsesSceneHud());
  EXPECT_EQ(screen->GetLanguageButtons().size(), 2u);
  // The sentence contains ä, ö, ü and ß, so the comparison also notices a text whose encoding got
  // damaged on the way. This source has to stay in the same encoding as the content.
  const std::string german = "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.";
  EXPECT_EQ(Text(screen, "performancescreen1_title"), "Current language: german");
  for (const char* set : {"performancescreen1_grobold", "performancescreen1_comicstrip",
                          "performancescreen1_arial", "performancescreen1_garamont"})
    EXPECT_EQ(Text(screen, set), german) << set;
  // Both example pictures are checked each time, because a switch has to hide the old one as well
  // as show the new one.
  EXPECT_TRUE(Shown(screen, "performancescreen1_pr_examplegerman"));
  EXPECT_FALSE(Shown(screen, "performancescreen1_pr_exampleenglish"));

  // The click goes to the centre of the button's current image, so the test follows the style
  // script if the button is moved there.
  Click(screen, CentreOf(screen->GetSceneManager()->GetSet("performancescreen1_pr_btnenglish")));
  EXPECT_EQ(Text(screen, "performancescreen1_title"), "Current language: english");
  EXPECT_EQ(Text(screen, "performancescreen1_garamont"), "The quick brown fox jumps over the lazy dog.");
  EXPECT_TRUE(Shown(screen, "performancescreen1_pr_exampleenglish"));
  EXPECT_FALSE(Shown(screen, "performancescreen1_pr_examplegerman"));
  // Switching back shows that the change works in both directions and that the German texts
  // return.
  Click(screen, CentreOf(screen->GetSceneManager()->GetSet("performancescreen1_pr_btngerman")));
  EXPECT_EQ(Text(screen, "performancescreen1_arial"), german);
  EXPECT_TRUE(Shown(screen, "performancescreen1_pr_examplegerman"));
}

TEST_F(PerformanceScreensTest, AParrotClickSwapsTheAvatarsAndTheDiskRunsItsPath) {
  auto* screen = Open<PerformanceScreen2>("screens/performance_screen2.lua", 11);
  ASSERT_NE(screen, nullptr);
  VisualItemSet* disk = screen->GetSceneManager()->GetSet("performancescreen2_pr_disk");
  // The disk must have its path as soon as play begins, before any click.
  ASSERT_NE(disk->GetPositionAnimation(), nullptr);
  // The effect list may hold other kinds too, so the cast picks out the exchanges, and each match
  // adds one. The list is walked anew on every call, which lets the same lambda serve after each
  // click.
  auto exchanges = [&] {
    int n = 0;
    for (Effect* effect : *screen->GetEffectList()) n += dynamic_cast<ExchangeEffect*>(effect) != nullptr;
    return n;
  };
  // The point is taken once, before anything moves, so both clicks land on the same spot even
  // while an exchange is running.
  const TPoint parrot = CentreOf(screen->GetSceneManager()->GetSet("performancescreen2_pr_parrot"));
  Click(screen, parrot);
  EXPECT_EQ(exchanges(), 1);
  // A second click while it runs starts another over it.
  Click(screen, parrot);
  // Just one frame lies between the clicks, so the first exchange is still in the list. A count of
  // 1 would mean that the second click was ignored or had replaced it.
  EXPECT_EQ(exchanges(), 2);
}

TEST_F(PerformanceScreensTest, ThePlainSceneLoadsAsAScene) {
  auto* screen = Open<PerformanceScreen3>("screens/performance_screen3.lua", 11);
  ASSERT_NE(screen, nullptr);
  // With the scene HUD in use, this screen covers the other answer to the question asked of the
  // first.
  EXPECT_TRUE(screen->UsesSceneHud());
  EXPECT_EQ(screen->GetPhase(), kPhasePlay);
}

}  // namespace
}  // namespace morvanto
