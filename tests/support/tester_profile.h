// A preferences folder holding one player, profile 0 "Tester", at a chosen point of the
// game, so that an end-to-end run starts where its check begins instead of playing its way
// there; and the reader of a stored record for the checks after a run.
//
// Visits done are stored as a player who played them leaves them: the done bit of each,
// the map's location state of its screen (4 when every visit of that screen is done,
// else 2, so that the map offers the screen's next visit) and a completed scene record of
// each, stored by the game's slot rules (the last one played holds a slot). No visit is
// active and none is waiting to be celebrated: the map opened on the profile assigns the
// next visits itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/progress_record.h"

namespace testsupport {

struct TesterProfile {
  std::string name = "Tester";
  uint32_t level = 1;
  int32_t stars = 0;
  std::vector<uint32_t> tipsShown;
  // Visit ids, in the order they were played; each must be in the content's catalogue.
  std::vector<uint32_t> visitsDone;
  // Card tests still to deal, dealt from the end (empty: the game deals a fresh deck).
  std::vector<uint32_t> cardDeck;
  // The content whose catalogue the visits belong to; default: the repository's content/.
  std::string content;
};

// The tip bits of a player who has seen the map's introduction (31, 32), its help hint
// (33), every minigame popup and the card test's introduction (15 to 19) and the
// minigame hint (20): the map then shows no popup and no first-time hint.
std::vector<uint32_t> IntroductionsSeen();

// The first `count` visit ids of the content's catalogue (map_menu/visits_new.lua), in
// its order: the visits a player has done after `count` scenes.
std::vector<uint32_t> FirstCatalogueVisits(size_t count, const std::string& content = "");

// The visit ids that come before `visitId` in the content's catalogue, in its order: done,
// they make the map offer that visit (with the visit after them at another location).
std::vector<uint32_t> CatalogueVisitsBefore(uint32_t visitId, const std::string& content = "");

// Writes the preferences file of `folder` anew: profile 0 named as `tester` says, current,
// with its progress record. Fails the calling test when a visit is not in the catalogue or
// the preferences cannot be written.
void SeedTesterProfile(const std::string& folder, const TesterProfile& tester);

// The progress record stored for `profile` in the preferences of `folder`; null (and a
// failure of the calling test) when none is stored or it cannot be read.
std::unique_ptr<morvanto::ProgressRecord> StoredProgress(const std::string& folder, int profile = 0);

// The name stored for `profile` in the preferences of `folder` ("" when there is none),
// and how many profiles the folder holds.
std::string StoredProfileName(const std::string& folder, int profile = 0);
int StoredProfileCount(const std::string& folder);

}  // namespace testsupport
