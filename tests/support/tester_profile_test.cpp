// The seeded player holds what a player who played its visits would have stored.
#include "tester_profile.h"

#include <gtest/gtest.h>


#include "test_support.h"

namespace {

using testsupport::TesterProfile;

TEST(TesterProfile, VisitsDoneLeaveTheirBitsLocationsAndCompletedScenes) {
  const std::string folder = testsupport::MakeTempDir("tester-profile") + "/prefs";
  const std::string content = testsupport::MakeTempDir("tester-content");
  // Screens a (index 1) with visits 3 and 4, b (index 2) with visit 9, c (index 3) with 6.
  testsupport::WriteFile(content + "/map_menu/visits_new.lua",
                         "return { { screen = 'a', visit_id = 3 }, { screen = 'b', visit_id = 9 },\n"
                         "         { screen = 'a', visit_id = 4 }, { screen = 'c', visit_id = 6 } }\n");
  TesterProfile tester;
  tester.content = content;
  tester.level = 2;
  tester.stars = 60;
  tester.tipsShown = {15, 31};
  tester.visitsDone = testsupport::FirstCatalogueVisits(2, content);
  ASSERT_EQ(tester.visitsDone, (std::vector<uint32_t>{3, 9}));
  tester.cardDeck = {2, 1};
  testsupport::SeedTesterProfile(folder, tester);

  EXPECT_EQ(testsupport::StoredProfileCount(folder), 1);
  EXPECT_EQ(testsupport::StoredProfileName(folder), "Tester");
  const auto record = testsupport::StoredProgress(folder);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->level, 2u);
  EXPECT_EQ(record->stars, 60);
  EXPECT_TRUE(record->IsTipShown(15));
  EXPECT_TRUE(record->IsTipShown(31));
  EXPECT_FALSE(record->IsTipShown(16));
  EXPECT_TRUE(record->IsVisitDone(3));
  EXPECT_TRUE(record->IsVisitDone(9));
  EXPECT_FALSE(record->IsVisitDone(4));
  // a still has visit 4 to offer; b is done; c was never played.
  EXPECT_EQ(record->GetLocationState(1), 2);
  EXPECT_EQ(record->GetLocationState(2), 4);
  EXPECT_EQ(record->GetLocationState(3), 0);
  ASSERT_EQ(record->sceneSlotCount, 2u);
  EXPECT_EQ(record->sceneSlots[0].key, 3u);
  EXPECT_EQ(record->sceneSlots[0].Name(), "a");
  EXPECT_EQ(record->sceneSlots[1].key, 9u);
  EXPECT_EQ(record->sceneSlots[1].progress, morvanto::kProgressCompleted);
  EXPECT_EQ(record->activeVisits[0], 0u);
  EXPECT_EQ(record->finishedVisit, 0u);
  EXPECT_EQ(record->cardsLeft, 2u);
  EXPECT_EQ(record->cardDeck[0], 2u);
}

TEST(TesterProfile, MoreVisitsThanSlotsReuseCompletedSlots) {
  const std::string folder = testsupport::MakeTempDir("tester-profile") + "/prefs";
  TesterProfile tester;
  tester.visitsDone = testsupport::FirstCatalogueVisits(10);
  ASSERT_EQ(tester.visitsDone.size(), 10u);
  testsupport::SeedTesterProfile(folder, tester);
  const auto record = testsupport::StoredProgress(folder);
  ASSERT_NE(record, nullptr);
  for (uint32_t id : tester.visitsDone) EXPECT_TRUE(record->IsVisitDone(id)) << id;
  ASSERT_EQ(record->sceneSlotCount, 4u);
  // As the game stores them: a scene takes the first completed slot once all are used.
  EXPECT_EQ(record->sceneSlots[0].key, tester.visitsDone.back());
  for (const morvanto::ScreenRecord& slot : record->sceneSlots)
    EXPECT_EQ(slot.progress, morvanto::kProgressCompleted) << slot.key;
}

}  // namespace
