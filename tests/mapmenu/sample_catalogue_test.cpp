// The pack's own catalogue of visits: the map loads it, and every visit can be played: its
// screen has a style with a group for the visit, a piece on the map and a gameplay the map
// can offer.
#include <set>

#include "map_fixture.h"

namespace maptest {
namespace {

class SampleCatalogue : public MapFixture {};

TEST_F(SampleCatalogue, EveryVisitHasItsScreenItsGroupAndItsPlaceOnTheMap) {
  Start({});
  MakeProfile("Tester");
  MapMenu::menuState = MapMenu::kMapEntered;
  MapMenu* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const auto& visits = map->GetVisits();
  EXPECT_GE(visits.size(), 20u);
  std::set<std::string> screens;
  TScript* script = wm_->GetScript();
  for (const auto& visit : visits) {
    SCOPED_TRACE(visit->visitId);
    screens.insert(visit->screen);
    EXPECT_NE(visit->visitId, MapMenu::kCardTestId);
    EXPECT_TRUE(visit->visitId < MapMenu::kPexesoId || visit->visitId > MapMenu::kChannelId);
    EXPECT_NE(visit->gameplay, 8) << "a scene's gameplay: every mode but the minigames' plays";
    // The scene's style holds a group for the visit.
    const std::string probe =
        "do local style = dofile('screens/" + visit->screen + ".lua') probe_group = false "
        "for _, g in ipairs(style.groups or {}) do if g.id == " + std::to_string(visit->visitId) +
        " then probe_group = true end end end";
    ASSERT_TRUE(script->DoLuaString(probe.c_str())) << visit->screen;
    lua_State* L = script->GetState();
    lua_getglobal(L, "probe_group");
    EXPECT_TRUE(lua_toboolean(L, -1)) << "no group in screens/" << visit->screen << ".lua";
    lua_pop(L, 1);
    EXPECT_NE(State()->FindScene(visit->visitId), nullptr) << "in the game state's catalogue too";
  }
  EXPECT_GE(screens.size(), 3u);
  ASSERT_GE(visits.size(), 2u);
  EXPECT_EQ(visits[0]->screen, "apes") << "the tutorial comes first";
  EXPECT_EQ(visits[0]->rank, 1u);
  EXPECT_EQ(visits[1]->rank, 2u) << "the second visit waits for the card test";
}

}  // namespace
}  // namespace maptest
