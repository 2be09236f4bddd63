// Building a scene from its window style: the order of the load steps with their timing
// lines, the fatal messages of what a scene must have, the global-items library that
// outlives the scenes (and its lighter form on slow machines), the cursor families of the
// gameplay modes, the scene's own sound groups, the parallax sky, the gameplay icon and
// the loading bar drawn while Init runs. A headless display with virtual time.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fw/debug.h"
#include "fw/platform.h"
#include "fw/prefs.h"
#include "fw/renderer.h"
#include "fw/time.h"
#include "fw/windowmanager.h"
#include "scene/cursor_manager.h"
#include "scene/game_screen.h"
#include "scene/install.h"
#include "scene/scene_indices.h"
#include "shell/event_loop.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/window_types.h"
#include "sample_scene.h"
#include "scene_fixture.h"
#include "test_support.h"
#include "toolkit/effect_list.h"
#include "toolkit/font_manager.h"
#include "toolkit/image.h"
#include "toolkit/install.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/parallax.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {

// A scene that lets the tests look inside and marks the moment its own items load.
class LoadProbe : public GameScreen {
  FW_DECLARE_WINDOW(LoadProbe)
 public:
  void LoadSceneSpecific(TWindowStyle&) override {
    sFrameAtSpecific = TRenderer::GetInstance()->GetLastFrame();
    // Time passes while the scene's own items load: the next timing line shows it.
    fw::TimeSource::Advance(250);
  }
  void LoadAdventureItems(TLuaTable* table) override { sAdventureEntries = table->GetSize(); }

  ParalaxLayerVector* Parallax() const { return mParallax.get(); }
  const VisualItemSetList& StatisticSets() const { return mStatisticSets; }
  const VisualItemSetList& SceneSets() const { return mSceneSets; }
  const VisualItemSetList& NonSceneSets() const { return mNonSceneSets; }
  Sequencer* Blur() const { return mBlurSequencer.get(); }
  Sequencer* HintRecharge() const { return mHintRecharge.get(); }
  Sequencer* AvatarSequencer() const { return mAvatarSequencer.get(); }
  Sequencer* AvatarRankSequencer() const { return mAvatarRankSequencer.get(); }
  VisualItemSet* TipWindow() const { return mTipWindow; }
  VisualItemSet* TipArrow() const { return mTipArrow; }
  bool HasTipText() const { return mTipText != nullptr; }
  bool HasHelpImage() const { return mHelpImage != nullptr; }
  bool HoldsLoadingImages() const { return mLoadingScreen != nullptr; }

  static std::vector<uint32_t> sFrameAtSpecific;
  static int sAdventureEntries;
};
FW_DEFINE_WINDOW(LoadProbe, GameScreen)
std::vector<uint32_t> LoadProbe::sFrameAtSpecific;
int LoadProbe::sAdventureEntries = -1;

namespace {

uint32_t Pixel(const std::vector<uint32_t>& frame, int x, int y) {
  return frame.empty() ? 0 : frame[size_t(y) * 1024 + size_t(x)] & 0xFFFFFFu;
}

TVec2 ImagePosition(VisualItemManager* items, const std::string& set) {
  return items->GetSet(set)->GetCurrentItem()->GetImage()->GetPosition();
}

class SceneLoadingTest : public scenetest::SceneFixture {
 protected:

  void SetUp() override {
    LoadProbe::sFrameAtSpecific.clear();
    LoadProbe::sAdventureEntries = -1;
    // Fatal messages are looked for on stderr; only the timing test reads a log file.
    StartScene("scene-loading",
               "local t = {} for i = 1, 10 do t[i] = { screen = (i == 3 and 'pond' or 's' .. i),"
               " visit_id = i, description = 'd' } end return t",
               logToFile_);
    wm_->AddWindowType("LoadProbe", &LoadProbe::Factory);
    TRenderer::GetInstance()->SetOption("capture_frames", "1");
    StartGameState();
  }
  LoadProbe* OpenScene(const std::string& extra = "") {
    return static_cast<LoadProbe*>(OpenSceneOfType("LoadProbe", extra));
  }
  std::vector<std::string> LogLines() {
    fw::FlushLog();
    std::ifstream in(dir_ + "/log.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void WriteGameplayIcons() {
    testsupport::WriteFile(dir_ + "/map_menu/gameplay_icons.lua",
                           "GamePlayIcons = { { id = 1, dir = 'icons/find/', name = 'icons_pr_iconfind' },"
                           " { id = 8, dir = 'icons/mini/', name = 'icons_pr_iconminigame' } }");
    testsupport::WriteFile(dir_ + "/icons/find/scene_items.lua",
                           "return { { name = 'icons_pr_iconother', image = { image = 'other.png' } },"
                           " { name = 'icons_pr_iconfind', enabled = false, image = { image = 'find.png' } } }");
    testsupport::WriteFile(dir_ + "/icons/mini/scene_items.lua",
                           "return { { name = 'icons_pr_iconminigame', image = { image = 'mini.png' } },"
                           " { name = 'icons_pr_iconminigamerecanimal', image = { image = 'kufr.png' } } }");
    for (const char* p : {"icons/find/images/other.png", "icons/find/images/find.png",
                          "icons/mini/images/mini.png", "icons/mini/images/kufr.png"})
      testsupport::WriteSolidPng(dir_ + "/" + p, 0xFFFFFF00, 10, 10);
  }

  bool logToFile_ = false;
};

class SceneLoadingLogTest : public SceneLoadingTest {
 protected:
  SceneLoadingLogTest() { logToFile_ = true; }
};

TEST_F(SceneLoadingLogTest, TimingLinesFollowTheLoadStepsInOrder) {
  ASSERT_NE(OpenScene(), nullptr);
  struct Step {
    const char* text;
    bool withTime;
  };
  const Step steps[] = {
      {"Init start", true}, {"Mandatory window inited", true},
      {"Initialization for managers start", true}, {"Effe manager done", true},
      {"Avatar manager done", true}, {"Scene manager done", true},
      {"Scene manager - derived items done", true}, {"Statistic items done", true},
      {"Statistic texts done", true}, {"All items unselectable", false},
      {"Common hud items done", true}, {"Common hud texts done", true},
      {"Hud items done", true}, {"Buttons added ", true}, {"Sound init start", true},
      {"Sound init end", true}, {"ANIMACE start ---", true}, {"Scene items anims end", true},
      {"common hud anims end", true}, {"hud anims end", true}, {"Effe anims end", true},
      {"Statistic anims start", true}, {"Statistic anims end", true},
      {"effe sets disabled", true}, {"Cursors init start", true},
      {"time updates start", true}, {"Regions initialized", true},
      {"Far items initialized", true}, {"list items initialized ", true},
      {"Adventure items initilized", true}, {"Clickables  initialized ", true},
      {"hint circles initialized", true}, {"prepare paralax", true},
      {"prepare tips ", true}, {"set particle clock ", true}, {"initialize groups", true},
      {"fastclick blurred", true}, {"restore state", true}, {"Icon start", true},
      {"Icon end", true}, {"Hud updated", false}, {"statechange  start", false},
      {"statechange  end", false}, {"Start the timer", false},
      {"Create blurred texture - start", false}, {"Create blurred texture - end", false},
      {"Init end", true},
  };
  // The steps' lines, in order, each once. The scene's own items took 250 ms: the line
  // after them shows the wait, every later one the new time.
  std::vector<std::string> expected;
  bool waited = false;
  for (const Step& s : steps) {
    const std::string text = s.text;
    const bool derived = text == "Scene manager - derived items done";
    waited = waited || derived;
    expected.push_back(text + (s.withTime ? " TIME " : " ") + (waited ? "250" : "0") + " DIFF " +
                       (derived ? "250" : "0"));
  }
  std::vector<std::string> got;
  size_t starting = 0, initStart = 0;
  const std::vector<std::string> lines = LogLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    for (const Step& s : steps)
      if (lines[i].rfind(s.text, 0) == 0 && lines[i].find("DIFF") != std::string::npos) {
        if (std::string(s.text) == "Init start") initStart = got.size() + 1;
        got.push_back(lines[i]);
        break;
      }
    if (lines[i] == "Starting pond") starting = got.size();
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(starting, initStart) << "\"Starting pond\" comes between the first two lines";
}

TEST_F(SceneLoadingTest, WhatAStyleMustHaveStopsTheProgramWithItsMessage) {
  struct Case {
    std::string extra;
    std::string message;
  } cases[] = {
      {", npc_character = 5", "Set with name 'avatars_pr_character5' not found"},
      {", avatar_items_animations = {}", "Avatar set 'avatars_pr_character1' has no position animation"},
      {", hud_items = {}", "Normal set 'hud_pr_buttonhelpna' used by button was not found"},
      {", sound = { action_sounds = {} }", "Required subtable 'music' not found"},
      {", cursors = { { family_name = 'x', { class_name = 'default', set_name = 'nope' } } }",
       "Set with name 'nope' not found"},
      // The end phases wait on the statistic screen's background and toucan.
      {", statistic_screen_items = {}", "Set with name 'statistic_screen_pr_bluebg' not found"},
      {", statistic_screen_items_animations = {}",
       "The statistic screen's set 'statistic_screen_pr_bluebg' needs a one-shot transparency animation"},
      {", statistic_screen_items_animations = { { name = 'statistic_screen_pr_bluebg', type = 'transparency',"
       " one_shot = true, animation_duration = 10, { time = 0, x = 1 } }, { name = 'statistic_screen_pr_tukan',"
       " type = 'transparency', animation_duration = 10, { time = 0, x = 1 } } }",
       "The statistic screen's set 'statistic_screen_pr_tukan' needs a one-shot transparency animation"},
      // Clickable parts.
      {", clickable_parts = { [2] = { name = 'reeds' } }", "Empty entry within table found"},
      {", clickable_parts = { { action_to_do = 'x', action_type = 'click' } }",
       "Name of the clickable item malformed or missing"},
      {", clickable_parts = { { name = 'reeds', action_type = 'click' } }",
       "Action of the clickable item malformed or missing"},
      {", clickable_parts = { { name = 'reeds', action_to_do = 'x' } }",
       "Action type of the clickable item malformed or missing"},
      {", clickable_parts = { { name = 'nope', action_to_do = 'x', action_type = 'click' } }",
       "Set with name 'nope' not found"},
      {", clickable_parts = { { name = 'reeds', action_to_do = 'animation', action_type = 'click' } }",
       "not enough parameters for the animation supplied"},
  };
  for (const Case& c : cases)
    EXPECT_DEATH(OpenScene(c.extra), testsupport::LogLine(c.message)) << c.extra;
  // The rank's avatar set needs its movement as much as the character's does.
  GameState::Instance()->Record().level = 3;
  EXPECT_DEATH(OpenScene(), testsupport::LogLine("Avatar set 'avatars_pr_avatarrank3' has no position animation"));
  GameState::Instance()->Record().level = 4;
  EXPECT_DEATH(OpenScene(), testsupport::LogLine("Set with name 'avatars_pr_avatarrank4' not found"));
}

TEST_F(SceneLoadingTest, ANameOfFortyNineCharactersLoadsAndOptionalTablesMayBeMissing) {
  // The sample has no region, hidden, list, clickable or gameplay-group tables at all.
  const std::string name(49, 'p');
  LoadProbe* screen = OpenScene(", screen_name = '" + name + "'");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetScreenName(), name);
  EXPECT_EQ(LoadProbe::sAdventureEntries, -1) << "no adventure table, no call";
  wm_->DestroyAll();
  // The intro selects the screen by name, and the selection holds 49 characters: 50 would
  // stop the program then, in the middle of the scene.
  const std::string fifty(50, 'p');
  EXPECT_DEATH(OpenScene(", screen_name = '" + fifty + "'"),
               testsupport::LogLine("Screen name '" + fifty + "' is too long."));
}

TEST_F(SceneLoadingTest, ASceneOpenedWithoutAGameStateStopsTheProgram) {
  GameState::Deinitialize();
  EXPECT_DEATH(OpenScene(), testsupport::LogLine("Screen 'pond' was opened without a game state: "
                                                 "call InitializeGameState first"));
}

TEST_F(SceneLoadingTest, AVisitOfASharedScreenKeepsOneRecordUnderItsVisitId) {
  // Visits share screens, so a style's "screen_id" (3, naming the texts) may differ from
  // the selected visit (5): the record is filed and found under the visit alone.
  GameState* state = GameState::Instance();
  const uint32_t slotsBefore = state->Record().sceneSlotCount;
  state->SelectVisitId(5);
  const std::string visitGroup =
      ", groups = { { id = 5, items = { { item = 'reeds', short_type = 'li' } } } }";
  ASSERT_NE(OpenScene(visitGroup), nullptr);
  EXPECT_EQ(state->Record().sceneSlotCount, slotsBefore + 1) << "one slot for one visit";
  ScreenRecord record;
  ASSERT_TRUE(state->FindSceneRecord(record, 5));
  EXPECT_EQ(record.Name(), "pond");
  EXPECT_FALSE(state->FindSceneRecord(record, 3)) << "nothing under the screen id";

  // The next visit finds what the first left (changed once the first screen is gone: its
  // gameplay mode stores the record as the screen goes).
  wm_->DestroyAll();
  ASSERT_TRUE(state->FindSceneRecord(record, 5));
  record.successfulClicks = 7;
  record.progress = 1;
  state->StoreScreenRecord(record, false);
  auto* again = OpenScene(visitGroup);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetRecord().successfulClicks, 7);
  EXPECT_EQ(state->Record().sceneSlotCount, slotsBefore + 1);
}

TEST_F(SceneLoadingTest, TheSceneIsLaidOutForPlay) {
  LoadProbe* screen = OpenScene(", adventure_items = { { a = 1 }, { a = 2 } }");
  ASSERT_NE(screen, nullptr);
  VisualItemManager* scene = screen->GetSceneManager();
  VisualItemManager* hud = screen->GetHudManager();
  VisualItemManager* effects = screen->GetEffectsManager();
  EXPECT_EQ(LoadProbe::sAdventureEntries, 2);

  // Only the three avatar sets of the character and the rank (and the next rank) load.
  EXPECT_NE(screen->GetAvatarManager()->GetSet("avatars_pr_avatarrank2", true), nullptr);
  EXPECT_EQ(screen->GetAvatarManager()->GetSet("avatars_pr_character2", true), nullptr);
  EXPECT_EQ(screen->GetAvatarManager()->GetSet("avatars_pr_avatarrank3", true), nullptr);
  EXPECT_EQ(screen->AvatarSequencer(),
            screen->GetAvatarManager()->GetSet("avatars_pr_character1")->GetPositionAnimation()->GetSequencer().get());
  EXPECT_EQ(screen->AvatarRankSequencer(),
            screen->GetAvatarManager()->GetSet("avatars_pr_avatarrank1")->GetPositionAnimation()->GetSequencer().get());

  // The statistic screen waits; nothing of the scene is clickable but the item in play.
  ASSERT_EQ(screen->StatisticSets().size(), 3u);
  for (VisualItemSet* set : screen->StatisticSets()) EXPECT_FALSE(set->IsEnabled()) << set->GetName();
  for (VisualItem* item : scene->GetItems())
    EXPECT_EQ(item->IsSelectable(), item->GetName() == "reeds") << item->GetName();
  // The scene's own sets (named after it) apart from the others.
  std::vector<std::string> own, other;
  for (VisualItemSet* s : screen->SceneSets()) own.push_back(s->GetName());
  for (VisualItemSet* s : screen->NonSceneSets()) other.push_back(s->GetName());
  EXPECT_EQ(own, (std::vector<std::string>{"pond_bg", "pond_cat", "pond_pr_blurred", "pond_rf_sky"}));
  EXPECT_EQ(other, (std::vector<std::string>{"reeds", "statistic_screen_pr_awardstar", "statistic_screen_pr_bluebg",
                                     "statistic_screen_pr_tukan"}));

  // Placement: the scene sits 69 px up above the HUD band, the effects about the centre.
  EXPECT_EQ(ImagePosition(scene, "pond_bg"), TVec2(32, 100 + 16 - 69));
  EXPECT_EQ(ImagePosition(effects, "effects_pr_puff"), TVec2(4, 4));
  for (const auto& named : effects->GetSets()) EXPECT_FALSE(named.second->IsEnabled());
  EXPECT_EQ(ImagePosition(hud, "hud_pr_band"), TVec2(512, 685 + 41.5f)) << "the HUD does not move";
  EXPECT_EQ(screen->GetHudArea(), TRect(0, 685, 1024, 768));

  // The HUD: both buttons, the star icon is the hint button, defaults and the sad stars off.
  EXPECT_EQ(screen->GetHudButtons().size(), 2u);
  EXPECT_TRUE(hud->GetSet("hud_pr_iconstars")->IsSelectable());
  EXPECT_TRUE(hud->GetSet("hud_pr_iconstars")->IsEnabled());
  EXPECT_FALSE(hud->GetSet("hud_pr_defaulttrash")->IsEnabled());
  EXPECT_FALSE(hud->GetSet("hud_pr_iconstarssad")->IsEnabled());
  ASSERT_NE(screen->HintRecharge(), nullptr);
  EXPECT_TRUE(screen->HintRecharge()->IsPaused());

  // The tip bubble waits hidden on layer 2, with its text and the help picture ready.
  EXPECT_EQ(screen->TipWindow(), hud->GetSet("hud_ef_tip"));
  for (VisualItemSet* s : {screen->TipWindow(), screen->TipArrow()}) {
    EXPECT_FALSE(s->IsEnabled());
    EXPECT_EQ(s->GetItem(0)->GetVisibilityLayers(), 2);
  }
  EXPECT_NE(screen->TipArrow()->GetTransparencyAnimation(), nullptr);
  EXPECT_TRUE(screen->HasTipText());
  EXPECT_TRUE(screen->HasHelpImage());

  // Fast clicks can blur this scene; the blurred copy waits hidden.
  EXPECT_NE(screen->Blur(), nullptr);
  EXPECT_FALSE(scene->GetSet("pond_pr_blurred")->IsEnabled());

  // The record is open in the game state, the scene fades in, the play clock runs.
  ScreenRecord stored;
  EXPECT_TRUE(GameState::Instance()->FindSceneRecord(stored, 3));
  EXPECT_EQ(stored.Name(), "pond");
  EXPECT_FALSE(screen->GetEffectList()->empty());
  EXPECT_TRUE(screen->IsAnimating());
  EXPECT_FALSE(screen->HoldsLoadingImages());
  fw::TimeSource::Advance(2000);
  EXPECT_EQ(screen->GetPlayClock()->GetTime(), 2000u);

  // The help button opens the overlay, which then fades in from nothing.
  screen->OpenHelpOverlay();
  EXPECT_TRUE(screen->IsHelpOpen());
  EXPECT_EQ(screen->GetHelpAlpha(), 0.0f);
}

TEST_F(SceneLoadingTest, MinigameScreensHaveNoStarIconAndNoHintRecharge) {
  GameState::Instance()->SelectGameplay(8);
  GameState::Instance()->SelectVisitId(1);
  LoadProbe* screen = OpenScene(", screen_name = 'kufr', screen_id = 1");
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->GetHudManager()->GetSet("hud_pr_iconstars")->IsEnabled());
  EXPECT_TRUE(screen->HintRecharge()->IsPaused());
  fw::TimeSource::Advance(41000);
  screen->HintRecharge()->Update();
  EXPECT_FALSE(screen->HintRecharge()->IsFinished());
  ScreenRecord stored;
  EXPECT_TRUE(GameState::Instance()->FindMinigameRecord(stored, 1)) << "a minigame record";
  EXPECT_FALSE(GameState::Instance()->FindSceneRecord(stored, 1));
}

TEST_F(SceneLoadingTest, TheCameraHuntLoadsItsItemsHiddenOnLayerEightAndNeverBlurs) {
  testsupport::WriteSolidPng(dir_ + "/camera/lion.png", 0xFFFFFFFF, 8, 8);
  GameState::Instance()->SelectGameplay(4);
  std::string camera = scenetest::SampleCameraKeys();
  camera.insert(camera.rfind('}'), ", { name = 'pond_ch_lion', image = { image = 'lion.png' } } ");
  LoadProbe* screen = OpenScene(camera);
  ASSERT_NE(screen, nullptr);
  VisualItemSet* lion = screen->GetSceneManager()->GetSet("pond_ch_lion");
  EXPECT_FALSE(lion->IsEnabled());
  EXPECT_EQ(lion->GetItem(0)->GetVisibilityLayers(), 8);
  EXPECT_EQ(screen->Blur(), nullptr);
  // The camera takes the scene's blurred copy for its own: hidden and never clicked.
  EXPECT_FALSE(screen->GetSceneManager()->GetSet("pond_pr_blurred")->IsEnabled());
  EXPECT_FALSE(screen->GetSceneManager()->GetSet("pond_pr_blurred")->IsSelectable());
}

TEST_F(SceneLoadingTest, GlobalItemsStayCachedAndASlowMachineTakesTheLighterOnes) {
  LoadProbe* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->UsesLightGlobalItems());
  EXPECT_EQ(GameScreen::GetGlobalItemsDirectory(), "global/");
  EXPECT_EQ(screen->GetSceneManager()->GetSet("pond_cat")->GetCurrentItem()->GetImage()->GetSourceSize(),
            TPoint(32, 32));
  EXPECT_FALSE(CursorManager::UsesSystemCursor());
  wm_->DestroyAll();
  ASSERT_FALSE(gameScreenAlive);
  // The library outlives the scene, for the next one.
  ASSERT_NE(GameScreen::GetGlobalItems(), nullptr);
  EXPECT_EQ(VisualItemManager::GetGlobalItems(), GameScreen::GetGlobalItems());

  // A handed-over skip level of exactly 2.0 is slow enough.
  GameState::Instance()->RecordSkipLevel(2.0f);
  ASSERT_EQ(GameState::Instance()->GetSkipLevel(), 2.0f);
  screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->UsesLightGlobalItems());
  EXPECT_EQ(GameScreen::GetGlobalItemsDirectory(), "global_fake/");
  EXPECT_EQ(screen->GetSceneManager()->GetSet("pond_cat")->GetCurrentItem()->GetImage()->GetSourceSize(),
            TPoint(8, 8));
  // It also shows the platform's cursor instead of the drawn one.
  EXPECT_TRUE(CursorManager::UsesSystemCursor());
  ASSERT_NE(CursorManager::GetInstance(), nullptr);
  EXPECT_EQ(CursorManager::GetInstance()->GetDrawnImage(), nullptr);
}

TEST_F(SceneLoadingTest, EachGameplayModeTakesItsCursorFamily) {
  struct Case {
    int mode;
    std::string family;
    std::string set;
  } cases[] = {
      {1, "improper_sill", "cursor_hand"},
      {3, "default", "cursor_arrow"},  // the sample has no "animal_coll": the default stays
      {9, "default", "cursor_arrow"},  // modes past 7 keep the default
  };
  for (const Case& c : cases) {
    GameState::Instance()->SelectGameplay(c.mode);
    ASSERT_NE(OpenScene(), nullptr) << c.mode;
    CursorManager* cursors = CursorManager::GetInstance();
    ASSERT_NE(cursors, nullptr);
    EXPECT_EQ(cursors->GetCurrentFamily()->name, c.family) << c.mode;
    EXPECT_EQ(cursors->GetCurrentSet()->GetName(), c.set) << c.mode;
    wm_->DestroyAll();
    EXPECT_EQ(CursorManager::GetInstance(), nullptr) << "the scene takes its cursors with it";
  }
}

TEST_F(SceneLoadingTest, TheSceneSoundDatabaseHoldsTheStylesActionSounds) {
  LoadProbe* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->GetSceneSounds().Contains("splash"));
  EXPECT_FALSE(screen->GetSceneSounds().Contains("music"));
}

TEST_F(SceneLoadingTest, TheSkyOfTheSceneBecomesAWrappingParallaxLayer) {
  LoadProbe* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->Parallax(), nullptr);
  ASSERT_EQ(screen->Parallax()->size(), 1u);
  const ParalaxLayer& sky = (*screen->Parallax())[0];
  EXPECT_EQ(sky.set, screen->GetSceneManager()->GetSet("pond_rf_sky"));
  EXPECT_FLOAT_EQ(sky.speed, 0.25f);
  EXPECT_TRUE(sky.wrap);
  EXPECT_FLOAT_EQ(sky.factor, -0.03f);
  EXPECT_EQ(sky.width, 64u);
  wm_->DestroyAll();

  // A sky named after another screen is not this scene's.
  screen = OpenScene(", screen_name = 'lake'");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->Parallax()->empty());
}

TEST_F(SceneLoadingTest, TheGameplayIconOfTheModeIsPlacedInTheHud) {
  WriteGameplayIcons();
  LoadProbe* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  VisualItemSet* icon = screen->GetHudManager()->GetSet("icons_pr_iconfind", true);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->IsEnabled());
  EXPECT_EQ(icon->GetCurrentItem()->GetImage()->GetPosition(), TVec2(150, 730));
  EXPECT_EQ(screen->GetHudManager()->GetSet("icons_pr_iconother", true), nullptr)
      << "only the mode's entry loads";
  wm_->DestroyAll();

  // In a minigame screen the icon is the minigame's own.
  GameState::Instance()->SelectGameplay(8);
  GameState::Instance()->SelectVisitId(1);
  screen = OpenScene(", screen_name = 'kufr', screen_id = 1");
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(screen->GetHudManager()->GetSet("icons_pr_iconminigamerecanimal", true), nullptr);
  EXPECT_EQ(screen->GetHudManager()->GetSet("icons_pr_iconminigame", true), nullptr);
}

TEST_F(SceneLoadingTest, TheLoadingBarIsShownAtOnceAndThenAsTheClockMoves) {
  ASSERT_NE(OpenScene(), nullptr);
  // The first step's frame is shown at once, the next ones only once the clock has moved.
  // No time has passed when the scene's own items load: the frame shown is still the one
  // at 0.1, the loading picture centred and the bar's centre at x = 0.1 * 512, 200 px
  // below the centre; the steps 0.2 to 0.4 came too soon after it.
  const std::vector<uint32_t>& at = LoadProbe::sFrameAtSpecific;
  ASSERT_EQ(at.size(), 1024u * 768u);
  EXPECT_EQ(Pixel(at, 512, 384), scenetest::kLoadingScreenColour & 0xFFFFFFu);
  EXPECT_EQ(Pixel(at, 512 - 99, 384 - 49), scenetest::kLoadingScreenColour & 0xFFFFFFu);
  EXPECT_EQ(Pixel(at, 512 - 101, 384), 0u);
  EXPECT_EQ(Pixel(at, 51, 584), scenetest::kLoadingBarColour & 0xFFFFFFu);
  EXPECT_EQ(Pixel(at, 51, 584 + 9), 0u);
  EXPECT_EQ(Pixel(at, 204, 584), 0u) << "the frame at 0.4 is not shown";
  // The scene's own items take 250 ms: the next step's frame (0.45) is shown, and since
  // the clock stands still after it, it stays the last frame of Init.
  const std::vector<uint32_t>& last = TRenderer::GetInstance()->GetLastFrame();
  EXPECT_EQ(Pixel(last, 230, 584), scenetest::kLoadingBarColour & 0xFFFFFFu);
  EXPECT_EQ(Pixel(last, 204, 584), 0u) << "the frame at 0.4 is never shown";
  EXPECT_EQ(Pixel(last, 1020, 584), 0u) << "the frame at 2.0 is not shown";
}

TEST_F(SceneLoadingTest, RegionsHideTheirSetsAndTheVisitsGroupsAreBuiltForTheSceneOnly) {
  LoadProbe* screen = OpenScene(
      ", region_items = { { item_set = 'pond_bg' } },"
      " gameplay_groups = { { id = 'fish', items = { { item = 'reeds' } } } }");
  ASSERT_NE(screen, nullptr);
  VisualItemSet* bg = screen->GetSceneManager()->GetSet("pond_bg");
  EXPECT_FALSE(bg->IsEnabled());
  // The sample style's group of visit 3 holds its list item "reeds".
  ASSERT_NE(GroupInititalizer::GetInstance(), nullptr);
  boost::shared_ptr<Group> group = GroupInititalizer::GetInstance()->FindGroup(3);
  ASSERT_TRUE(group);
  EXPECT_FALSE(GameScreen::ManipulableItem::GetAll().empty());
  wm_->DestroyAll();
  EXPECT_EQ(GroupInititalizer::GetInstance(), nullptr);
  EXPECT_TRUE(GameScreen::ManipulableItem::GetAll().empty());
}

TEST_F(SceneLoadingTest, AStyleWithoutItsGroupTablesStopsTheProgram) {
  EXPECT_DEATH(OpenScene(", groups = false"), testsupport::LogLine("Required subtable 'groups' not found"));
}

}  // namespace
}  // namespace morvanto
