/*
 * Turns a short description of a player into a stored progress record, and reads such records
 * back. The catalogue is run through Lua into a vector in table order, and the visit lists, screen
 * indices and location states all derive from that order. Seeding marks the visits first, then
 * computes the locations from their done bits, then saves. Problems are reported as non-fatal test
 * failures, so the functions carry on or return what they have.
 */
#include "tester_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <lua.hpp>

#include "fw/prefs.h"
#include "test_support.h"

namespace testsupport {

namespace {

using morvanto::ProgressRecord;
using morvanto::ScreenRecord;

struct CatalogueVisit {
  uint32_t id = 0;
  std::string screen;
};

// The catalogue's visits in table order, read by Lua as the game reads the file.
std::vector<CatalogueVisit> ReadCatalogue(const std::string& content) {
  // An empty content name falls back to the repository's own folder.
  const std::string path = (content.empty() ? SourceDir() + "/content" : content) + "/map_menu/visits_new.lua";
  std::vector<CatalogueVisit> visits;
  lua_State* L = luaL_newstate();
  // The conditions stop at the first failing step, so the top of the stack holds either Lua's
  // error message or a result that is not a table. Only a string is printed.
  if (luaL_loadfile(L, path.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0 || !lua_istable(L, -1)) {
    ADD_FAILURE() << "cannot read the catalogue " << path << ": " << (lua_isstring(L, -1) ? lua_tostring(L, -1) : "");
    // Closed after the message is built, because the text from lua_tostring belongs to the state.
    lua_close(L);
    return visits;
  }
  // Lua arrays count from 1. The first index without a table ends the list, so a gap would cut off
  // the visits behind it.
  for (int i = 1;; ++i) {
    lua_rawgeti(L, -1, i);
    if (!lua_istable(L, -1)) break;
    lua_getfield(L, -1, "visit_id");
    // The entry sits at -2 here because visit_id was just pushed above it.
    lua_getfield(L, -2, "screen");
    CatalogueVisit visit;
    visit.id = static_cast<uint32_t>(lua_tointeger(L, -2));
    if (lua_isstring(L, -1)) visit.screen = lua_tostring(L, -1);
    visits.push_back(visit);
    // Drops screen, id and entry, so that the catalogue is at -1 again for the next lua_rawgeti.
    lua_pop(L, 3);
  }
  lua_close(L);
  return visits;
}

// Screen indices as the game gives them: 1, 2, ... in the order names first appear.
uint32_t ScreenIndex(const std::vector<CatalogueVisit>& catalogue, const std::string& screen) {
  // For visits on screens a, b, a, c the indices are a 1, b 2, c 3: the repeated a adds nothing.
  std::vector<std::string> seen;
  for (const CatalogueVisit& v : catalogue) {
    if (std::find(seen.begin(), seen.end(), v.screen) != seen.end()) continue;
    seen.push_back(v.screen);
    if (v.screen == screen) return static_cast<uint32_t>(seen.size());
  }
  return 0;
}

}  // namespace

std::vector<uint32_t> IntroductionsSeen() { return {15, 16, 17, 18, 19, 20, 31, 32, 33}; }

std::vector<uint32_t> FirstCatalogueVisits(size_t count, const std::string& content) {
  const std::vector<CatalogueVisit> catalogue = ReadCatalogue(content);
  // The expectation does not stop the function, hence the second bound in the loop.
  EXPECT_LE(count, catalogue.size()) << "the catalogue has fewer visits";
  std::vector<uint32_t> ids;
  for (size_t i = 0; i < count && i < catalogue.size(); ++i) ids.push_back(catalogue[i].id);
  return ids;
}

std::vector<uint32_t> CatalogueVisitsBefore(uint32_t visitId, const std::string& content) {
  std::vector<uint32_t> ids;
  for (const CatalogueVisit& v : ReadCatalogue(content)) {
    if (v.id == visitId) return ids;
    ids.push_back(v.id);
  }
  // Reached only for an unknown id; the list then holds the whole catalogue.
  ADD_FAILURE() << "visit " << visitId << " is not in the catalogue";
  return ids;
}

void SeedTesterProfile(const std::string& folder, const TesterProfile& tester) {
  const std::vector<CatalogueVisit> catalogue = ReadCatalogue(tester.content);
  auto record = std::make_unique<ProgressRecord>();
  record->level = tester.level;
  record->stars = tester.stars;
  for (uint32_t tip : tester.tipsShown) record->MarkTipShown(tip);

  // Keeps the order of visitsDone, since the slot a scene record lands in depends on what was
  // stored before it.
  for (uint32_t id : tester.visitsDone) {
    const auto visit = std::find_if(catalogue.begin(), catalogue.end(),
                                    [&](const CatalogueVisit& v) { return v.id == id; });
    if (visit == catalogue.end()) {
      ADD_FAILURE() << "visit " << id << " is not in the catalogue";
      continue;
    }
    record->MarkVisitDone(id);
    auto scene = std::make_unique<ScreenRecord>();
    scene->Init();
    scene->key = id;
    scene->isScene = 1;
    scene->SetName(visit->screen);
    scene->progress = morvanto::kProgressCompleted;
    record->StoreScreenRecord(*scene);
  }
  // Runs after all done bits are set, because it reads them. With a3, b9, a4, c6 in the catalogue
  // and 3 and 9 done, a gets 2, b gets 4 and c is not touched. A screen with several visits is
  // written the same value again.
  for (const CatalogueVisit& visit : catalogue) {
    const bool screenDone = std::all_of(catalogue.begin(), catalogue.end(), [&](const CatalogueVisit& v) {
      return v.screen != visit.screen || record->IsVisitDone(v.id);
    });
    const bool screenPlayed = std::any_of(catalogue.begin(), catalogue.end(), [&](const CatalogueVisit& v) {
      return v.screen == visit.screen && record->IsVisitDone(v.id);
    });
    if (screenPlayed) record->SetLocationState(ScreenIndex(catalogue, visit.screen), screenDone ? 4 : 2);
  }
  // Cards beyond kCardDeckEntries are dropped, and cardsLeft is capped alike so that it matches
  // the entries copied.
  for (size_t i = 0; i < tester.cardDeck.size() && i < morvanto::kCardDeckEntries; ++i)
    record->cardDeck[i] = tester.cardDeck[i];
  record->cardsLeft = static_cast<uint32_t>(std::min<size_t>(tester.cardDeck.size(), morvanto::kCardDeckEntries));
  EXPECT_EQ(record->FindDamage(), "");

  // TPrefs takes no folder argument, so the folder is chosen beforehand.
  fw::SetPrefsFolder(folder);
  TPrefs prefs(false);
  prefs.SetStr("user_name", tester.name, 0, false);
  prefs.SetInt("current_user", 0, -1, false);
  morvanto::SaveProgressRecord(prefs, 0, *record);
  EXPECT_TRUE(prefs.SavePrefs()) << "cannot write the preferences in " << folder;
}

std::unique_ptr<morvanto::ProgressRecord> StoredProgress(const std::string& folder, int profile) {
  fw::SetPrefsFolder(folder);
  TPrefs prefs(true);
  auto record = std::make_unique<ProgressRecord>();
  // Any result but kLoaded gives null, so a caller never gets a partly filled record.
  if (morvanto::LoadProgressRecord(prefs, profile, *record) != morvanto::ProgressLoadResult::kLoaded) {
    ADD_FAILURE() << "no progress record of profile " << profile << " in " << folder;
    return nullptr;
  }
  return record;
}

std::string StoredProfileName(const std::string& folder, int profile) {
  fw::SetPrefsFolder(folder);
  TPrefs prefs(true);
  return prefs.GetStr("user_name", "", profile);
}

int StoredProfileCount(const std::string& folder) {
  fw::SetPrefsFolder(folder);
  TPrefs prefs(true);
  return prefs.GetNumUsers();
}

}  // namespace testsupport
