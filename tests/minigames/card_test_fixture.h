// The set-up the card test's screen tests share: a headless platform on a fresh content
// folder with a small card test (tests 1 and 2 of three cards each, the five slots and
// every set the screen names), the scene, the map's price list and a game state that has
// selected the card test (minigame 2, gameplay mode 8), as the map's "test1" button does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../scene/sample_scene.h"
#include "fw/platform.h"
#include "fw/prefs.h"
#include "fw/script.h"
#include "fw/windowmanager.h"
#include "minigames/cardtest/card_test.h"
#include "minigames/install.h"
#include "scene/cursor_manager.h"
#include "scene/install.h"
#include "scene/scene_indices.h"
#include "shell/event_loop.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/window_types.h"
#include "test_support.h"
#include "toolkit/font_manager.h"
#include "toolkit/image.h"
#include "toolkit/install.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace cardtest {

// Test 1: owl (slot 1), fox (slot 2), yak (slots 3 and 4, shown with 3).
// Test 2: cat (slot 5), dog (slot 4), eel (slot 1, no tooltip of its own).
constexpr const char* kOwl = "cardtest_pr_gamecard0011owl_tip";
// The three digits after "gamecard" are the test, the digits after them the correct slots, and the
// rest the tooltip key: 0012fox_tip reads as test 1, slot 2, key fox_tip.
constexpr const char* kFox = "cardtest_pr_gamecard0012fox_tip";
constexpr const char* kYak = "cardtest_pr_gamecard00134yak_tip";
constexpr const char* kCat = "cardtest_pr_gamecard0025cat_tip";
constexpr const char* kDog = "cardtest_pr_gamecard0024dog_tip";
// Nothing follows the slot digit here, so the tooltip key is empty; the tooltip test relies on
// that.
constexpr const char* kEel = "cardtest_pr_gamecard0021";

// Fee of level 1 and the automatic solution's price.
constexpr int kFee = 20;
constexpr int kSolvePrice = 35;

// The text is one key of the style's Lua table, not a whole script: Open puts it after
// CardTestKeys and adds the closing brace. The list of entry items holds 'no_such_set' on purpose,
// a name that CardTestKeys gives no item. Category 2 stands there twice, once with tests 1 and 2
// and once with test 7.
inline std::string DefaultConfig() {
  return R"(cardtest_config = {
    EntryScreen_Items = { 'cardtest_pr_entrypanel', 'txt_round_info', 'txt_FirstButton',
      'txt_SecondButton', 'txt_ThirdButton', 'cardtest_pr_buttonsmall2', 'cardtest_pr_buttonsmall3',
      'cardtest_pr_iconstar', 'cardtest_pr_iconstar2', 'no_such_set',
      'cardtest_pr_buttonsmallna', 'cardtest_pr_buttonsmallmo', 'cardtest_pr_buttonsmalldown',
      'cardtest_pr_buttonsmall2na', 'cardtest_pr_buttonsmall2mo', 'cardtest_pr_buttonsmall2down',
      'cardtest_pr_buttonsmall3na', 'cardtest_pr_buttonsmall3mo', 'cardtest_pr_buttonsmall3down' },
    EntryScreen_HideItems = { 'cardtest_pr_buttonna', 'cardtest_pr_buttondown', 'cardtest_pr_buttonmo',
      'cardtest_pr_map', 'cardtest_pr_mapclick', 'cardtest_pr_maphover', 'txt_missionHint',
      'txt_continue', 'txt_cards_in_possition', 'txt_mistake_info', 'txt_toolTip',
      'cardtest_ef_correctpositionshade', 'cardtest_pr_cheat', 'cardtest_pr_cheatmultiple',
      'cardtest_pr_cheatscounterbg', 'cardtest_pr_bgentryscreen' },
    EntryScreen_Selectables = { 'cardtest_pr_buttonsmallna', 'cardtest_pr_buttonsmallmo',
      'cardtest_pr_buttonsmalldown', 'cardtest_pr_buttonsmall2na', 'cardtest_pr_buttonsmall2mo',
      'cardtest_pr_buttonsmall2down', 'cardtest_pr_buttonsmall3na', 'cardtest_pr_buttonsmall3mo',
      'cardtest_pr_buttonsmall3down' },
    ShortEntryScreen_Items = { 'cardtest_pr_roundbadge' },
    ShortEntryScreen_HideItems = { 'cardtest_pr_welcome' },
    GameScreen_Selectables = { 'cardtest_pr_buttonna', 'cardtest_pr_buttonmo', 'cardtest_pr_buttondown' },
    Categories = { 5, { CategoryId = 3, TestsId = { 9 } }, { CategoryId = 2, TestsId = { 1, 2 } },
                   { CategoryId = 2, TestsId = { 7 } } },
    MaxNumOfMistakes = 2,
    CheatLabelStepSize = 10, CheatLabelStepTime = 5, CheatLabelMoveDistance = 60,
  })";
}

// The keys of the card test's style after its name and id: the sample scene's shared
// parts, then the card test's own items.
inline std::string CardTestKeys(const std::vector<std::string>& extraCards = {}) {
  std::string items = "scene_items = {\n";
  // Name and image go into single-quoted Lua strings as they are, so neither may hold a quote or a
  // backslash. The lambda appends to items by reference, so the order of the calls below is the
  // order of the list.
  auto add = [&items](const std::string& name, const std::string& image, int x, int y) {
    items += "{ name = '" + name + "', image = { image = '" + image + "', x = " +
             std::to_string(x) + ", y = " + std::to_string(y) + " } },\n";
  };
  add("cardtest_pr_gamebg001", "table.png", 0, 0);
  add("cardtest_pr_gamebg002", "table.png", 0, 0);
  add("cardtest_pr_gametag001birds", "dot.png", 0, 0);
  add("cardtest_pr_gametag002pets", "dot.png", 0, 0);
  add("cardtest_ef_correctpositionshade", "shade.png", 0, 0);
  // The slots stand at x = 60, 240, 420, 600 and 780. The step of 180 is wider than the 120 pixels
  // of the background image, so neighbours do not overlap and a click meets one slot.
  for (int n = 1; n <= 5; ++n) {
    const std::string slot = "cardtest_pr_slot" + std::to_string(n);
    const int x = 60 + 180 * (n - 1);
    add(slot + "bg", "slotbg.png", x - 10, 90);
    add(slot + "fg", "slotbg.png", x - 10, 90);
    add("cardtest_rg_slot" + std::to_string(n), "slot.png", x, 100);
  }
  std::vector<std::string> cards = {kOwl, kFox, kYak, kCat, kDog, kEel};
  cards.insert(cards.end(), extraCards.begin(), extraCards.end());
  // Six cards to a row, 150 apart, with rows 130 apart, so the 80 by 120 images stay clear of each
  // other. The six standard cards of both tests fill y = 450; the first extra card has k = 6 and
  // lands at 60, 580.
  for (size_t k = 0; k < cards.size(); ++k) add(cards[k], "card.png", 60 + 150 * int(k % 6), 450 + 130 * int(k / 6));
  for (int n = 1; n <= 5; ++n) {
    const std::string slot = "cardtest_pr_slot" + std::to_string(n);
    const int x = 60 + 180 * (n - 1);
    // Both marks of a slot share its place, as a correction shows one or the other. They are
    // listed in a loop of their own, after the cards.
    add(slot + "correct", "mark.png", x, 100);
    add(slot + "incorrect", "mark.png", x, 100);
  }
  add("cardtest_pr_cheat", "button.png", 880, 300);
  add("cardtest_pr_cheatmultiple", "button.png", 880, 360);
  add("cardtest_pr_cheatscounterbg", "button.png", 880, 420);
  // The three looks of a button lie at the same point, so a test can click the place of the "na"
  // look whichever of them is showing.
  add("cardtest_pr_buttonna", "button.png", 850, 650);
  add("cardtest_pr_buttondown", "button.png", 850, 650);
  add("cardtest_pr_buttonmo", "button.png", 850, 650);
  add("cardtest_pr_map", "button.png", 20, 650);
  add("cardtest_pr_mapclick", "button.png", 20, 650);
  add("cardtest_pr_maphover", "button.png", 20, 650);
  add("cardtest_pr_bgentryscreen", "panel.png", 0, 0);
  add("cardtest_pr_entrypanel", "panel.png", 0, 0);
  add("cardtest_pr_welcome", "dot.png", 10, 10);
  add("cardtest_pr_roundbadge", "dot.png", 20, 10);
  add("cardtest_pr_iconstar", "dot.png", 0, 0);
  add("cardtest_pr_iconstar2", "dot.png", 0, 0);
  const int rows[] = {300, 400, 500};
  for (int b = 1; b <= 3; ++b) {
    // The first button carries no number: b = 1 gives cardtest_pr_buttonsmallna, b = 2 gives
    // cardtest_pr_buttonsmall2na.
    const std::string button = b == 1 ? "cardtest_pr_buttonsmall" : "cardtest_pr_buttonsmall" + std::to_string(b);
    // The plate bears the button's name without a look. The first button has none, which matches
    // EntryScreen_Items in DefaultConfig, where buttonsmall2 and buttonsmall3 are named but no
    // plain buttonsmall.
    if (b > 1) add(button, "plate.png", 390, rows[b - 1] - 5);
    for (const char* look : {"na", "down", "mo"}) add(button + look, "button.png", 400, rows[b - 1]);
  }
  items += "},\n";

  std::string texts = "texts = {\n";
  // The texts are not selectable because some lie right on a button: txt_FirstButton and the first
  // button's looks are both at 400, 300, and a click there is meant for the button.
  auto text = [&texts](const std::string& name, int x, int y) {
    texts += "{ name = '" + name + "', selectable = false, text = { x = " + std::to_string(x) +
             ", y = " + std::to_string(y) + ", width = 300, height = 40, font_size = 16 } },\n";
  };
  text("txt_cards_in_possition", 300, 250);
  text("txt_continue", 300, 290);
  text("txt_mistake_info", 300, 210);
  text("txt_toolTip", 0, 0);
  text("txt_FirstButton", 400, 300);
  text("txt_SecondButton", 400, 400);
  text("txt_ThirdButton", 400, 500);
  text("txt_round_info", 300, 150);
  text("txt_missionHint", 300, 20);
  text("txt_cheat_count", 900, 430);
  texts += "},\n"
           "texts_animations = { { name = 'txt_toolTip', type = 'transparency', animation_duration = 200,\n"
           "  one_shot = true, { time = 0, x = 0 }, { time = 200, x = 1 } } },\n";

  // Each part ends in a comma, so the caller can append another key directly. With nothing
  // appended the comma stands before the closing brace, which Lua accepts. The sounds are empty
  // tables: the names exist, but no sound files are needed.
  return scenetest::SampleSceneKeys() + ",\n" + items + texts +
         "sound = { music = {}, action_sounds = { push_red_button = {}, round_passed = {},\n"
         "  round_failed = {}, clip_card_to_mouse = {}, put_card_to_slot = {},\n"
         "  put_card_back_to_table = {}, tooltip_popup = {} } },\n"
         "groups = {}, collections_items = {},\n";
}

// The images written here must cover every file name used in CardTestKeys; an item added there
// with a new image needs a line here too.
inline void WriteCardTestContent(const std::string& dir) {
  using testsupport::WriteSolidPng;
  scenetest::WriteSampleScene(dir);
  WriteSolidPng(dir + "/scenes/pond/table.png", 0xFF305030, 1024, 768);
  WriteSolidPng(dir + "/scenes/pond/panel.png", 0xFF503020, 1024, 768);
  WriteSolidPng(dir + "/scenes/pond/shade.png", 0x80000000, 1024, 768);
  WriteSolidPng(dir + "/scenes/pond/slotbg.png", 0xFF202020, 120, 160);
  WriteSolidPng(dir + "/scenes/pond/slot.png", 0xFF404040, 100, 140);
  WriteSolidPng(dir + "/scenes/pond/card.png", 0xFFE0E0C0, 80, 120);
  WriteSolidPng(dir + "/scenes/pond/mark.png", 0xFF00FF00, 20, 20);
  WriteSolidPng(dir + "/scenes/pond/button.png", 0xFF806040, 120, 40);
  WriteSolidPng(dir + "/scenes/pond/plate.png", 0xFF403020, 140, 50);
  WriteSolidPng(dir + "/scenes/pond/dot.png", 0xFFFFFF00, 8, 8);
  // The tests compare against these texts, so changing one changes what they expect: "%1 mistakes"
  // is read back as "2 mistakes", and the owl's key owl_tip is found under cardtest_owl_tip. The
  // ending of the birds hint is that of the set cardtest_pr_gametag001birds.
  testsupport::WriteFile(dir + "/strings/strings.txt",
                         "start_test = Start for %1 stars\n"
                         "solve_stars = Solve for %1 stars\n"
                         "cardtest_owl_tip = An owl\n"
                         "card_test_mistake_info = %1 mistakes\n"
                         "card_test_mission_hint = Hint: %1\n"
                         "card_test_mission_hint_birds = birds\n");
  // The two dialogs the solve button opens, named as the game names them.
  const std::string dialog =
      "local text1, text2 = ...\n"
      "return { type = 'TDialog', name = '%s_dialog', x = 0, y = 0, w = 100, h = 100 }\n";
  for (const char* name : {"umw_cardtest", "cardtest_autosolve"}) {
    std::string script = dialog;
    // The name replaces the two characters of the placeholder, giving for example
    // umw_cardtest_dialog in umw_cardtest.lua. Were the placeholder missing from the template,
    // find would give npos and replace would throw.
    script.replace(script.find("%s"), 2, name);
    testsupport::WriteFile(dir + "/scripts/" + name + ".lua", script);
  }
}

// SetUp brings the program to the point where the card test is selected but opens no screen, so a
// test can first change the record, the stars or the deck and then call Open. The helpers that
// look up sets, click or ask the board go through screen_ and need an Open that succeeded.
class CardTestFixture : public ::testing::Test {
 protected:
  // In this style a death test starts the test program anew instead of going on in a forked copy,
  // which is the sounder choice once threads may be running.
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  void SetUp() override {
    using namespace morvanto;
    // These flags outlive a single test, so they are cleared before anything can read what the
    // previous test left.
    exitRequested = mapMenuAlive = gameScreenAlive = false;
    ResetSceneIndices();
    dir_ = testsupport::MakeTempDir("cardtest");
    WriteCardTestContent(dir_);
    testsupport::WriteFile(dir_ + "/map_menu/visits_new.lua",
                           "return { { screen = 'pond', visit_id = 3, description = 'd' } }");
    // The index 2 is the number the rest of the fixture uses for the card test: SelectCardTest
    // selects it, Open passes it as screen_id and Stored looks the record up by it.
    testsupport::WriteFile(dir_ + "/map_menu/minigames.lua",
                           "return { { name = 'cardtest', index = 2, display_name = 'c' } }");
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = dir_;
    o.prefsDir = dir_ + "/prefs";
    o.stepMs = 16;
    platform_ = TPlatform::Startup(o);
    // A failure here leaves SetUp at once, yet the test framework still calls TearDown, which
    // therefore checks platform_ before it touches anything.
    ASSERT_TRUE(platform_);
    fw::SetPrefsFolder(dir_ + "/prefs");
    wm_ = platform_->GetWindowManager();
    InstallToolkit();
    InstallScene();
    InstallMinigames();
    // The window types must be known before Open, whose style tables name their windows by type,
    // such as 'CardTest'.
    RegisterWindowTypes(wm_);
    RegisterStartupFunctions(wm_->GetScript());
    // The sound manager, the settings with a user and the game state come up in this order;
    // TearDown takes them down in reverse.
    ExtendedSoundManager::Create();
    Settings::Initialize();
    Settings::GetInstance()->CreateUser("Tester");
    GameState::Initialize();
    State()->SetPrice(1, kFee);
    State()->SetPrice(7, kSolvePrice);
    // The 100 stars cover one fee of 20 and one solution at 35, with 45 to spare.
    State()->AddStars(100);
    SelectCardTest();
  }
  void TearDown() override {
    using namespace morvanto;
    if (!platform_) return;
    // The windows go first, so that no screen outlives the game state, settings and sound manager
    // it worked with. The platform goes last, since wm_ comes from it.
    wm_->DestroyAll();
    FontManager::Destroy();
    GameScreen::ReleaseGlobalItems();
    CursorManager::SetUseSystemCursor(false);
    GameState::Deinitialize();
    Settings::Destroy();
    ExtendedSoundManager::Destroy();
    SetSceneScreenClassId(nullptr);
    TPlatform::Shutdown();
  }

  static morvanto::GameState* State() { return morvanto::GameState::Instance(); }
  static void SelectCardTest() {
    State()->SelectGameplay(8);
    State()->SelectVisitId(2);
    State()->SelectScreen("cardtest");
    State()->SelectReward(0);
    State()->SelectPausal(0);
  }

  // The main loop's window at the bottom, then the card test in a modal window of its
  // own; `config` replaces the card test's configuration (empty: none).
  morvanto::CardTest* Open(const std::string& config = DefaultConfig(),
                           const std::vector<std::string>& extraCards = {}) {
    // This method returns a value, so the fatal ASSERT macros cannot be used in it; failures are
    // recorded with EXPECT and the caller checks the returned pointer.
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(
        "ml = { type = 'TModalWindow', name = 'main_loop', w = 1024, h = 768 }"));
    std::unique_ptr<TLuaTable> bottom(wm_->GetScript()->GetGlobalTable("ml"));
    wm_->PushModal(bottom.get());
    const std::string lua = "sc = { type = 'CardTest', name = 'game_screen_window', modal_name = 'scene',"
                            " w = 1024, h = 768, screen_name = 'cardtest', screen_id = 2, " +
                            CardTestKeys(extraCards) + config + " }";
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(lua.c_str())) << lua;
    std::unique_ptr<TLuaTable> style(wm_->GetScript()->GetGlobalTable("sc"));
    TModalWindow* modal = wm_->PushModal(style.get());
    TWindow* window = modal ? modal->GetChildWindow("game_screen_window") : nullptr;
    // The class is checked before the cast, so a missing window or one of another type gives null
    // rather than a wrong pointer. Tests compare the result with nullptr before going on.
    screen_ = window && window->IsKindOf(morvanto::CardTest::ClassId())
                  ? static_cast<morvanto::CardTest*>(window)
                  : nullptr;
    return screen_;
  }
  // Closes the screen as the framework does when it is popped.
  void Close() {
    // The main loop's window goes too, and Open pushes both again. The game state stays, so a test
    // can change the deck or read the stored record between two openings.
    wm_->DestroyAll();
    screen_ = nullptr;
  }

  morvanto::VisualItemSet* Set(const std::string& name) {
    return screen_->GetSceneManager()->GetSet(name);
  }
  TPoint Centre(const std::string& name) {
    // The place is read from the image at the time of the call, so a card is found in its slot
    // once it has been dropped there. A missing image fails the test and gives a default point;
    // fractions are cut off.
    const morvanto::Image* image = morvanto::VisualItemSet::GetCurrentImage(Set(name));
    EXPECT_NE(image, nullptr) << name;
    return image ? TPoint(int(image->GetPosition().x), int(image->GetPosition().y)) : TPoint();
  }
  void Click(const TPoint& point) {
    // No mouse move is sent before the press, so tests of the tooltip call OnMouseMove themselves.
    screen_->OnMouseDown(point);
    screen_->OnMouseUp(point);
  }
  void Click(const std::string& set) { Click(Centre(set)); }
  // A card into a slot, as the player does it: the card, then the slot.
  void Drop(const std::string& card, int slot) {
    // The hand should be empty beforehand. If the slot is occupied, the card lying there comes
    // into the hand and is still held afterwards.
    Click(card);
    Click("cardtest_rg_slot" + std::to_string(slot));
  }
  // The slot a card lies in (0: the table).
  int SlotOf(const std::string& card) {
    const morvanto::GameCardInfo* info = screen_->GetBoard().FindCard(Set(card));
    // -1 means that the board has no such card, which differs from 0. A card in the hand also
    // gives 0, as it has left its slot.
    if (info == nullptr) return -1;
    const morvanto::VisualItemSet* slot = screen_->GetBoard().FindSlotOfCard(*info);
    // GetSlotNumber stops the program for a set that is no slot, so a card without a slot is
    // answered here before the call.
    return slot ? morvanto::CardBoard::GetSlotNumber(slot) : 0;
  }
  // The stored record of the card test.
  morvanto::ScreenRecord Stored() {
    // This copy comes from the game state and not from the screen, so it can be read after Close.
    // If no record is found the test fails and a default record is returned.
    morvanto::ScreenRecord record;
    EXPECT_TRUE(State()->FindMinigameRecord(record, 2));
    return record;
  }
  std::string Text(const std::string& set) {
    // Only the first item is read. The cheat counter keeps its number in item 1, so the tests
    // fetch that one directly.
    const morvanto::VisualItem* item = Set(set)->GetItem(0);
    return item ? item->GetText() : std::string();
  }
  // Deals test 1 next, then 2, then 1.
  void StackDeck() {
    auto& r = State()->Record();
    // The record is changed in place, so this must run after SetUp and before the round is dealt.
    // The deck 1, 2, 1 reads the same from either end; a test that wants test 2 first sets
    // cardsLeft to 1 and cardDeck[0] to 2.
    r.cardDeck[0] = 1;
    r.cardDeck[1] = 2;
    r.cardDeck[2] = 1;
    r.cardsLeft = 3;
  }

  std::string dir_;
  TPlatform* platform_ = nullptr;
  TWindowManager* wm_ = nullptr;
  // Not owned: the window manager destroys the screen. It is null before Open, after an Open that
  // failed and after Close.
  morvanto::CardTest* screen_ = nullptr;
};

}  // namespace cardtest
