// A small scene for the scene screen's tests: the pictures it needs in a content folder
// and the keys of its window style ("pond", visit 3). It has what every scene must have
// (the avatar with its movements, the HUD buttons, star icons and tip bubble, the loading
// and help pictures, the star texts, the statistic screen's timed sets), a sky, a blurred
// copy of the scene, a default HUD set, the mission hint line, two global-item libraries,
// cursors with two families and a scene sound group.
#pragma once

#include <cstdint>
#include <string>

#include "test_support.h"

namespace scenetest {

// Colours of the loading pictures, so that a frame shows which was drawn where.
constexpr uint32_t kLoadingScreenColour = 0xFF2040A0;
constexpr uint32_t kLoadingBarColour = 0xFFE02010;
constexpr uint32_t kHudBandColour = 0xFF605040;
constexpr int kLoadingScreenW = 200, kLoadingScreenH = 100;
constexpr int kLoadingBarW = 16, kLoadingBarH = 16;
constexpr int kSightW = 100, kSightH = 80;

inline void WriteSampleScene(const std::string& dir) {
  using testsupport::WriteSolidPng;
  // Every logical font the scene names (the tip bubble's, the HUD's) is one family.
  testsupport::WriteFile(dir + "/fonts/scripts/font.lua",
                         "function GetFontFamily(name) return 'DejaVu Sans' end\n"
                         "function GetFontSize(name) return 18 end\n");
  WriteSolidPng(dir + "/images/loading_screen.png", kLoadingScreenColour, kLoadingScreenW,
                kLoadingScreenH);
  WriteSolidPng(dir + "/images/loading_progress.png", kLoadingBarColour, kLoadingBarW,
                kLoadingBarH);
  WriteSolidPng(dir + "/images/help_screen_game.png", 0xFF808080, 32, 32);
  WriteSolidPng(dir + "/images/help_screen_kufr.png", 0xFF808080, 32, 32);
  for (const char* name : {"bg", "sky", "blurred", "reed"})
    WriteSolidPng(dir + "/scenes/pond/" + name + ".png", 0xFF30A030, 64, 32);
  for (const char* name : {"char1", "char2", "rank1", "rank2", "rank3"})
    WriteSolidPng(dir + "/avatars/" + std::string(name) + ".png", 0xFFA0A000, 16, 16);
  // The scene's own HUD pictures lie in its directory, the common ones apart.
  for (const char* name : {"help", "help_mo", "map", "map_mo", "stars", "sad", "tip", "arrow"})
    WriteSolidPng(dir + "/scenes/pond/" + std::string(name) + ".png", 0xFF202020, 16, 16);
  // The HUD band covers the HUD (y 685 to 768), so that clicks on the HUD's lines reach it.
  WriteSolidPng(dir + "/hud/band.png", kHudBandColour, 1024, 83);
  WriteSolidPng(dir + "/hud/trash.png", 0xFF202020, 16, 16);
  WriteSolidPng(dir + "/stat/blue.png", 0xFF0000FF, 16, 16);
  WriteSolidPng(dir + "/effects/puff.png", 0xFFFFFFFF, 8, 8);
  WriteSolidPng(dir + "/global/cat.png", 0xFF00FF00, 32, 32);
  WriteSolidPng(dir + "/global_fake/cat.png", 0xFF00FF00, 8, 8);
  for (const char* name : {"dot", "arrow", "hand"})
    WriteSolidPng(dir + "/cursors/" + std::string(name) + ".png", 0xFFFFFFFF, 4, 4);
  // The camera: a viewfinder of 100 x 80 in a frame of 300 x 200, the battery 46 x 18.
  WriteSolidPng(dir + "/camera/sight.png", 0x40FFFFFF, kSightW, kSightH);
  WriteSolidPng(dir + "/camera/lcd.png", 0x40FFFFFF, kSightW, kSightH);
  WriteSolidPng(dir + "/camera/flash.png", 0xC0FFFFFF, kSightW, kSightH);
  WriteSolidPng(dir + "/camera/mask.png", 0x80202020, 300, 200);
  WriteSolidPng(dir + "/camera/battery.png", 0xFF20C020, 46, 18);
  WriteSolidPng(dir + "/camera/battery_frame.png", 0x80000000, 46, 18);
  WriteSolidPng(dir + "/camera/blurred.png", 0xFF30A030, 16, 16);
}

// The camera hunt's items of the pond, authored about (400, 300), after the scene's keys.
inline std::string SampleCameraKeys() {
  return R"(, camerahunt_directory = 'camera/', camerahunt_items = {
      { name = 'camerahunt_ef_sight', image = { image = 'sight.png', x = 350, y = 260 } },
      { name = 'camerahunt_ef_cameramask', image = { image = 'mask.png', x = 250, y = 200 } },
      { name = 'camerahunt_ef_lcdbb', image = { image = 'lcd.png', x = 350, y = 260 } },
      { name = 'camerahunt_pr_click', image = { image = 'flash.png', x = 350, y = 260 } },
      { name = 'camerahunt_pr_batterystatus', image = { image = 'battery.png', x = 377, y = 291 } },
      { name = 'camerahunt_pr_batteryframe', image = { image = 'battery_frame.png', x = 377, y = 291 } },
      { name = 'camerahunt_ef_defaultblurred', image = { image = 'blurred.png' } } })";
}

// The pond's "hud_items" table, with `more` entries (each ending in a comma) at its end.
inline std::string SampleHudItems(const std::string& more = "") {
  return R"(
    hud_items = {
      { name = 'hud_pr_buttonhelpna', image = { image = 'help.png', x = 10, y = 700 } },
      { name = 'hud_pr_buttonhelpmo', image = { image = 'help_mo.png', x = 10, y = 700 } },
      { name = 'hud_pr_buttonmapna', image = { image = 'map.png', x = 40, y = 700 } },
      { name = 'hud_pr_buttonmapmo', image = { image = 'map_mo.png', x = 40, y = 700 } },
      { name = 'hud_pr_iconstarsempty', image = { image = 'stars.png', x = 240, y = 715 } },
      { name = 'hud_pr_iconstars', selectable = false, image = { image = 'stars.png', x = 240, y = 715 } },
      { name = 'hud_pr_iconstarssad', image = { image = 'sad.png', x = 240, y = 715 } },
      { name = 'player_stars', text = { x = 280, y = 700, width = 40, height = 20 } },
      { name = 'scene_stars', text = { x = 280, y = 725, width = 40, height = 20 } },
      { name = 'hud_ef_tip', image = { image = 'tip.png', x = 500, y = 600 } },
      { name = 'hud_ef_tiparrow', image = { image = 'arrow.png', x = 520, y = 650 } },
      )" + more + R"(
      { name = 'mission_hint', text = { x = 330, y = 688, width = 680, height = 24 } } })";
}

// The keys of the pond scene's style after its name and id.
inline std::string SampleSceneKeys() {
  return R"(
    screen_directory = 'scenes/pond/', common_hud_directory = 'hud/',
    effects_directory = 'effects/', avatar_items_directory = 'avatars/',
    cursor_items_directory = 'cursors/', stat_directory = 'stat/',
    global_items_directory = 'global/',
    global_items = { { name = 'lib_cat', image = { image = 'cat.png' } } },
    fake_global_items_directory = 'global_fake/',
    fake_global_items = { { name = 'lib_cat', image = { image = 'cat.png' } } },
    effects_items = { { name = 'effects_pr_puff', image = { image = 'puff.png', x = 400, y = 300 } } },
    avatar_items = {
      { name = 'avatars_pr_character1', image = { image = 'char1.png' } },
      { name = 'avatars_pr_character2', image = { image = 'char2.png' } },
      { name = 'avatars_pr_avatarrank1', image = { image = 'rank1.png' } },
      { name = 'avatars_pr_avatarrank2', image = { image = 'rank2.png' } },
      { name = 'avatars_pr_avatarrank3', image = { image = 'rank3.png' } } },
    avatar_items_animations = {
      { name = 'avatars_pr_character1', type = 'position', animation_duration = 1000, one_shot = true,
        { time = 0, x = 0, y = 0 }, { time = 1000, x = 0, y = -40 } },
      { name = 'avatars_pr_character2', type = 'position', animation_duration = 1000, one_shot = true,
        { time = 0, x = 0, y = 0 }, { time = 1000, x = 0, y = -40 } },
      { name = 'avatars_pr_avatarrank1', type = 'position', animation_duration = 800, one_shot = true,
        { time = 0, x = 0, y = 0 }, { time = 800, x = 20, y = 0 } },
      { name = 'avatars_pr_avatarrank2', type = 'position', animation_duration = 800, one_shot = true,
        { time = 0, x = 0, y = 0 }, { time = 800, x = 20, y = 0 } } },
    scene_items = {
      { name = 'pond_bg', image = { image = 'bg.png', x = 0, y = 100 } },
      { name = 'pond_rf_sky', image = { image = 'sky.png' } },
      { name = 'pond_pr_blurred', image = { image = 'blurred.png' } },
      { name = 'reeds', image = { image = 'reed.png', x = 10, y = 200 } },
      { reference = 'cat', name = 'pond_cat', x = 300, y = 300 } },
    statistic_screen_items = {
      { name = 'statistic_screen_pr_bluebg', image = { image = 'blue.png' } },
      { name = 'statistic_screen_pr_tukan', image = { image = 'blue.png', x = 40 } },
      { name = 'statistic_screen_pr_awardstar', image = { image = 'blue.png', x = 80 } } },
    statistic_screen_items_animations = {
      { name = 'statistic_screen_pr_bluebg', type = 'transparency', animation_duration = 5400,
        one_shot = true, paused = true, { time = 0, x = 1 },
        { time = 10, x = 1, action_play = { 'pond_toucan' } }, { time = 5400, x = 1 } },
      { name = 'statistic_screen_pr_tukan', type = 'transparency', animation_name = 'pond_toucan',
        animation_duration = 13000, one_shot = true, paused = true, { time = 0, x = 1 },
        { time = 13000, x = 1 } } },
    common_hud_items = {
      { name = 'hud_pr_band', image = { image = 'band.png', y = 685 } },
      { name = 'hud_pr_defaulttrash', image = { image = 'trash.png', y = 700 } } },
)" + SampleHudItems() + R"(,
    cursor_items = {
      { name = 'cursor_hotspot', image = { image = 'dot.png', x = 1, y = 1 } },
      { name = 'cursor_arrow', image = { image = 'arrow.png' } },
      { name = 'cursor_hand', image = { image = 'hand.png' } } },
    cursors = {
      { family_name = 'default', hotspot = 'cursor_hotspot',
        { class_name = 'default', set_name = 'cursor_arrow' } },
      { family_name = 'improper_sill', { class_name = 'default', set_name = 'cursor_hand' } } },
    groups = { { id = 3, items = { { item = 'reeds', short_type = 'li' } } } },
    collections_items = {},
    sound = { music = {}, action_sounds = { splash = {} } }
  )";
}

}  // namespace scenetest
