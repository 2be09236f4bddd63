// The cards on the card test's table: building a round, taking and putting cards with the
// mouse, the tooltip, the slot marks and the flights of a correction or a cheat, the cheat
// counter, the star icons of the entry screens and the held card's drawing.
#include "minigames/cardtest/card_test.h"

#include <algorithm>
#include <string>

#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sequencer.h"
#include "toolkit/effect_list.h"
#include "toolkit/font_manager.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/movement_effects.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr const char* kBackgroundPrefix = "cardtest_pr_gamebg";
constexpr const char* kTagPrefix = "cardtest_pr_gametag";
constexpr const char* kStarIconFont = "cardtest_menu_buttons";
// The box the star icons' texts are measured in, and the icon's distance from the number.
constexpr int kMeasureWidth = 300, kMeasureHeight = 40, kMeasureAlign = 5;
constexpr float kStarIconGap = 25;
constexpr int kTooltipOffset = 10;

// The first item stands for the whole set; a null set or one without items counts as not shown.
bool FirstItemEnabled(const VisualItemSet* set) {
  const VisualItem* first = set ? set->GetItem(0) : nullptr;
  return first != nullptr && first->IsEnabled();
}

// Slot 3 with part "bg" gives "cardtest_pr_slot3bg".
std::string SlotPart(int slot, const char* part) {
  return "cardtest_pr_slot" + std::to_string(slot) + part;
}

}  // namespace

// A card drawn flying over the table (its set hidden meanwhile), known to the screen while
// it lasts, so that a new round, a card taken into the hand or the screen's end can end it
// at once: a flight that ended later would show its card as it was before the flight.
class CardFlight : public LinearMovementEffect {
 public:
  // The caller passes shownBefore because the set is hidden during the flight and can no longer
  // tell how it was.
  CardFlight(CardTest* screen, GameCardInfo* card, TClock* clock, uint32_t msPerStep,
             const TVec2& from, const TVec2& to, bool shownBefore)
      : LinearMovementEffect(card->GetSet(), clock, msPerStep, CardTest::kFlightStep, &from, &to,
                             false),
        mScreen(screen),
        mCard(card),
        mShownBefore(shownBefore) {
    mScreen->mFlights.insert(this);
  }
  // Taking itself out here keeps dead pointers out of mFlights however the flight ends, but it
  // means that the screen must still exist when a flight is destroyed.
  ~CardFlight() override { mScreen->mFlights.erase(this); }

  GameCardInfo* GetCard() const { return mCard; }
  // Shows the card as it was before the flight.
  void Land() { mCard->GetSet()->SetEnabled(mShownBefore); }

 private:
  CardTest* mScreen;
  GameCardInfo* mCard;
  bool mShownBefore;
};

void CardTest::Fly(const std::vector<CardBoard::Flight>& flights, uint32_t msPerStep) {
  // Flights are only for show. PutHeldCardBack has moved its card and the corrections have saved
  // the placement before they come here, so without an effect list just the animation is lost.
  if (!mEffects) return;
  for (const CardBoard::Flight& flight : flights) {
    // An earlier flight of the same card must end before its state is read. In mid-flight the set
    // is hidden, so the new flight would note it as not shown and leave the card invisible on
    // landing.
    EndCardFlights(flight.card);
    const bool shown = FirstItemEnabled(flight.card->GetSet());
    mEffects->Add(new CardFlight(this, flight.card, ModalClock(), msPerStep, flight.from,
                                 flight.to, shown));
  }
}

void CardTest::EndCardFlights(const GameCardInfo* card) {
  // A copy is walked because each delete erases the flight from mFlights, which would invalidate
  // an iterator over the set itself.
  const std::vector<CardFlight*> flights(mFlights.begin(), mFlights.end());
  for (CardFlight* flight : flights) {
    if (card != nullptr && flight->GetCard() != card) continue;
    // Landing comes before the delete, as the flight alone knows whether its card was shown.
    flight->Land();
    delete flight;
  }
}

// ---------------------------------------------------------------------------------------
// Set lists

void CardTest::ShowSets(const VisualItemSetList& sets, bool shown) {
  for (VisualItemSet* set : sets) set->SetEnabled(shown);
}

void CardTest::EnableSets(const VisualItemSetList& sets, bool selectable) {
  for (VisualItemSet* set : sets) set->SetSelectable(selectable);
}

void CardTest::EnableCardsAndSlots() {
  for (const auto& card : mBoard.GetCards()) card->GetSet()->SetSelectable(true);
  for (const auto& slot : mBoard.GetSlots()) slot.second.set->SetSelectable(true);
}

void CardTest::DisableCardsAndSlots() {
  for (const auto& card : mBoard.GetCards()) card->GetSet()->SetSelectable(false);
  for (const auto& slot : mBoard.GetSlots()) slot.second.set->SetSelectable(false);
}

// ---------------------------------------------------------------------------------------
// Building a round

void CardTest::EnterGamePhase() {
  // The hide lists are switched off too: whatever an entry screen showed or hid, none of its sets
  // stays over the table.
  for (const VisualItemSetList* list :
       {&mEntryItems, &mEntryHideItems, &mShortEntryItems, &mShortEntryHideItems})
    ShowSets(*list, false);
  EnableSets(mEntrySelectables, false);
  mEntryButtons.clear();
  // Init has already added a map button when it resumes a saved test, so the list is emptied
  // before the button is added again.
  mMapButtons.clear();
  AddMapButton();
  mGamePhase = true;
}

void CardTest::ClearCards() {
  // Flights land while their cards still exist and before the cards are moved and destroyed below.
  EndCardFlights();
  // This shows the held card again through its set, so it must run before the board destroys the
  // card.
  SetHeldCard(nullptr);
  mTooltipCard = nullptr;
  // A card of the last round goes home, so that it is dealt again from there.
  for (const auto& card : mBoard.GetCards()) CardBoard::MoveCard(*card, card->GetHomePosition());
  mBoard.ClearCards();
}

void CardTest::BuildGameScreen(int testId) {
  EnterGamePhase();
  // All slots are hidden first; the loop over the cards shows those that this test uses.
  for (int n = kFirstCardSlot; n <= kLastCardSlot; ++n) {
    Set(SlotPart(n, "bg"))->SetEnabled(false);
    Set(SlotPart(n, "fg"))->SetEnabled(false);
    Set(SlotSetName(n))->SetEnabled(false);
  }
  ClearCards();
  mBoard.ClearSlots();

  VisualItemSetList sets;
  mSceneItems->CollectSetsByPrefix(sets, kCardSetPrefix, nullptr);
  std::string idText;
  for (VisualItemSet* set : sets) {
    std::unique_ptr<GameCardInfo> card = GameCardInfo::FromSet(set);
    // Sets whose names give no card, and the cards of other tests, are hidden, so that nothing of
    // an earlier round stays on the table.
    if (!card || card->GetTestId() != testId) {
      set->SetEnabled(false);
      continue;
    }
    set->SetEnabled(true);
    set->SetSelectable(true);
    // A slot appears because a card of the test names it as its display slot; a slot that no card
    // names stays hidden.
    const int slot = card->GetDisplaySlot();
    VisualItemSet* slotSet = Set(SlotSetName(slot));
    slotSet->SetSelectable(true);
    slotSet->SetEnabled(true);
    Set(SlotPart(slot, "fg"))->SetEnabled(true);
    Set(SlotPart(slot, "bg"))->SetEnabled(true);
    mBoard.AddSlot(slotSet);
    // Read before the move below leaves `card` null. The text of the last card is the one used for
    // the background and the hint.
    idText = card->GetIdText();
    mBoard.AddCard(std::move(card));
  }

  // The test's background, and its hint.
  VisualItemSetList backgrounds;
  mSceneItems->CollectSetsByPrefix(backgrounds, kBackgroundPrefix, nullptr);
  for (VisualItemSet* set : backgrounds) set->SetEnabled(false);
  if (!idText.empty()) {
    backgrounds.clear();
    // With the text "012" this finds the sets whose names begin with "cardtest_pr_gamebg012".
    mSceneItems->CollectSetsByPrefix(backgrounds, kBackgroundPrefix + idText, nullptr);
    for (VisualItemSet* set : backgrounds) set->SetEnabled(true);
    VisualItemSetList tags;
    // The tag is cut from the name by length: from "cardtest_pr_gametag012abc" the 19 characters
    // of the prefix and the 3 of "012" go, and "abc" is left.
    mSceneItems->CollectSetsByPrefix(tags, kTagPrefix + idText, nullptr);
    // The tag is what the first of them names after its test's number.
    const std::string tag = tags.empty() ? std::string()
                                         : tags.front()->GetName().substr(
                                               std::string(kTagPrefix).size() + idText.size());
    VisualItemSet* hint = Set("txt_missionHint");
    hint->SetEnabled(true);
    // The text for the tag is looked up first and then handed to the general hint text as its
    // argument.
    SetText(hint, GetScreenText("card_test_mission_hint",
                                GetScreenText("card_test_mission_hint_" + tag)));
  }

  EnableSets(mGameSelectables, true);
  mEntryButtons.Add("FinishLevel", false, mSceneItems.get(), "cardtest_pr_buttonna",
                    "cardtest_pr_buttondown", "cardtest_pr_buttonmo", "", "menu_mouse_over",
                    MakeCallback(&CardTest::OnFinishLevelButton), "");
  // The saved placement names cards and slots, so the board must hold all of them by now.
  mBoard.RestoreCardPlacement(Card());
  UpdateCheatLabel(true);
}

void CardTest::SaveCardPlacement() {
  CardTestRecord card = Card();
  mBoard.SaveCardPlacement(card);
}

// ---------------------------------------------------------------------------------------
// Taking and putting cards

void CardTest::SetHeldCard(GameCardInfo* card) {
  // The old card shows again wherever its set lies, so a caller that wants it elsewhere has to
  // place it.
  if (mHeldCard != nullptr) {
    mHeldCard->GetSet()->SetEnabled(true);
    mHeldCard->GetSet()->SetSelectable(true);
  }
  mHeldCard = card;
  if (card != nullptr) {
    // Only the copy at the mouse is seen.
    EndCardFlights(card);
    // Hidden after its flight has ended, since landing may switch the set on again and the card
    // would be seen twice.
    card->GetSet()->SetEnabled(false);
    card->GetSet()->SetSelectable(false);
  }
}

bool CardTest::OnSceneItemClicked(const TPoint&, VisualItemSet* set) {
  // While a correction is shown the table is only looked at.
  if (!mGamePhase || mCorrectionStep != kNoCorrection || set == nullptr) return false;

  if (set == mCheat || set == mCheatMultiple) {
    // The hand is emptied before the cheat moves a card. A held card's set is hidden, and Fly
    // would take that for its normal state and leave it hidden after the flight.
    SetHeldCard(nullptr);
    // A cheat is taken off and counted when a card was really moved; with nothing to correct the
    // click costs nothing.
    if (UseCheat()) {
      GameState::Instance()->AddCheats(-1);
      CardTestRecord card = Card();
      card.SetCheatsUsed(card.GetCheatsUsed() + 1);
      UpdateCheatLabel(false);
    }
    return false;
  }

  // Set for any other set, card or not, so that OnMouseDown does not put the held card back when
  // the click was meant for a button.
  mClicked = true;
  GameCardInfo* clickedCard = mBoard.FindCard(set);
  const bool slot = mBoard.IsSlot(set);
  // Another set under the click (a button, a text) is no card's business.
  if (clickedCard == nullptr && !slot) return false;
  if (mHeldCard == nullptr) {
    // A click on a card takes that card, and a click on a slot takes the card lying in it, or none
    // when the slot is empty.
    GameCardInfo* take = clickedCard != nullptr ? clickedCard : slot ? mBoard.GetCardInSlot(set) : nullptr;
    // A card taken from a slot leaves the record at once, so a test left with the card in the hand
    // resumes with that slot empty.
    if (take != nullptr && mBoard.FindSlotOfCard(*take) != nullptr) {
      mBoard.PlaceCard(*take, nullptr);
      SaveCardPlacement();
    }
    SetHeldCard(take);
    PlaySound("clip_card_to_mouse");
    return false;
  }

  // A click on a card that lies in a slot means the slot. A card lying on the table has none, so
  // the target stays null and the branch below swaps the two.
  VisualItemSet* target = slot ? set : clickedCard ? mBoard.FindSlotOfCard(*clickedCard) : nullptr;
  if (target != nullptr) {
    // Kept in a local because SetHeldCard clears mHeldCard.
    GameCardInfo* held = mHeldCard;
    // The held card shows again where it lands; a card it displaces is the new hand.
    SetHeldCard(nullptr);
    // PlaceCard returns the card it pushed out, or null. With A in the hand and B in slot 4, a
    // click on B puts A into slot 4 and B into the hand.
    GameCardInfo* displaced = mBoard.PlaceCard(*held, target);
    SaveCardPlacement();
    SetHeldCard(displaced);
    PlaySound("put_card_to_slot");
  } else if (clickedCard != nullptr) {
    GameCardInfo* held = mHeldCard;
    SetHeldCard(nullptr);
    // No target means that the held card goes into no slot; the clicked card takes its place in
    // the hand.
    mBoard.PlaceCard(*held, nullptr);
    SaveCardPlacement();
    SetHeldCard(clickedCard);
  }
  return false;
}

void CardTest::PutHeldCardBack(const TPoint& point) {
  if (mHeldCard == nullptr) return;
  VisualItemSet* set = mSceneItems->FindSetAt(point, int(GetPickFilter()));
  // Clicks on cards and slots are OnSceneItemClicked's business, so the hand stays as it is.
  if (mBoard.FindCard(set) != nullptr || mBoard.IsSlot(set)) return;
  GameCardInfo* card = mHeldCard;
  // The set must be shown again before Fly notes its state, or the card would land invisible. The
  // record needs no save: the placement without this card was stored when it came into the hand.
  SetHeldCard(nullptr);
  // The card already lies at home while its picture flies there from the mouse, so ending the
  // flight early leaves it in the right place.
  CardBoard::MoveCard(*card, card->GetHomePosition());
  Fly({{card, ToVec2(point), card->GetHomePosition()}}, kQuickFlightMs);
  PlaySound("put_card_back_to_table");
}

void CardTest::UpdateTooltip(const TPoint& point) {
  GameCardInfo* hit = nullptr;
  for (const auto& card : mBoard.GetCards()) {
    // Where cards overlap, the first one in the board's order gives the tooltip.
    if (card->GetSet()->HitTest(point, 0)) {
      hit = card.get();
      break;
    }
  }
  // A card whose name gives no tooltip key shows none.
  if (hit == nullptr || hit->GetTooltipKey().empty()) {
    mToolTip->SetEnabled(false);
    mTooltipCard = nullptr;
    return;
  }
  // The tooltip follows the mouse a little to the right and below: at (200, 150) it stands at
  // (210, 160).
  mToolTip->SetPosition(TVec2(float(point.x + kTooltipOffset), float(point.y + kTooltipOffset)));
  mToolTip->SetEnabled(true);
  // While the mouse stays on one card just the position changes; the text, the fade and the sound
  // start once. Leaving the card clears mTooltipCard, so coming back starts them again.
  if (hit == mTooltipCard) return;
  SetText(mToolTip, GetScreenText(hit->GetTooltipKey()));
  mTooltipCard = hit;
  if (const VisualItemSet::AnimationPtr fade = mToolTip->GetTransparencyAnimation())
    if (const boost::shared_ptr<Sequencer> sequencer = fade->GetSequencer()) sequencer->Restart();
  PlaySound("tooltip_popup");
}

void CardTest::DrawHeldItem() {
  if (mHeldCard == nullptr) return;
  if (const Image* image = VisualItemSet::GetCurrentImage(mHeldCard->GetSet()))
    image->DrawAtPoint(GetLastMousePoint(), 1.0f);
}

// ---------------------------------------------------------------------------------------
// Corrections and cheats

void CardTest::ShowSlotResultMarks() {
  for (const auto& entry : mBoard.GetSlots()) {
    const CardBoard::Slot& slot = entry.second;
    // An empty slot counts as incorrect.
    const bool correct = slot.card != nullptr && mBoard.IsCardCorrectInSlot(*slot.card, slot.set);
    Set(SlotPart(entry.first, correct ? "correct" : "incorrect"))->SetEnabled(true);
  }
}

void CardTest::HideSlotResultMarks() {
  // Runs over all slot numbers instead of the board's slots, because Init calls this before the
  // board has any.
  for (int n = kFirstCardSlot; n <= kLastCardSlot; ++n) {
    Set(SlotPart(n, "correct"))->SetEnabled(false);
    Set(SlotPart(n, "incorrect"))->SetEnabled(false);
  }
}

void CardTest::MoveWrongCardsToCorrectSlots() {
  const std::vector<CardBoard::Flight> flights = mBoard.MoveWrongCardsToCorrectSlots();
  // Saved before the cards fly, so that leaving during the animation keeps the corrected
  // placement.
  SaveCardPlacement();
  Fly(flights, kCorrectionFlightMs);
}

bool CardTest::UseCheat() {
  const std::vector<CardBoard::Flight> flights = mBoard.CorrectOneCard();
  // No flights means that no card was wrong; the caller then charges nothing.
  if (flights.empty()) return false;
  SaveCardPlacement();
  Fly(flights, kQuickFlightMs);
  return true;
}

void CardTest::UpdateCheatLabel(bool slide) {
  const int cheats = GameState::Instance()->Record().cheatCount;
  // Item 1 is the number that Init moved in behind the background, item 0.
  VisualItem* count = mCheatCounter->GetItem(1);
  if (count != nullptr) {
    count->SetText(std::to_string(cheats));
    count->SetEnabled(true);
  }
  // The counter slides between its place in the layout and a place to the left of it:
  // each slide starts from the layout, so that slides never add up.
  const TVec2 away(float(-mCheatLabelMoveDistance), 0);
  // Clamped before the conversion: a configured -5 would otherwise become 4294967291 as unsigned.
  const uint32_t stepTime = uint32_t(std::max(mCheatLabelStepTime, 0));
  const uint32_t stepSize = uint32_t(std::max(mCheatLabelStepSize, 0));
  if (cheats > 0) {
    mCheat->SetEnabled(true);
    mCheat->SetSelectable(true);
    // One cheat shows just the single label; from two on both labels are shown and can be clicked.
    mCheatMultiple->SetEnabled(cheats != 1);
    mCheatMultiple->SetSelectable(cheats != 1);
    if (slide && mEffects) {
      // Back to the layout before home is read. With home at x 300 and a distance of 90, the slide
      // runs from 210 to 300.
      mCheatCounter->SetPositionRelative(TVec2(0, 0));
      const TVec2 home = VisualItemSet::GetCurrentImageChecked(mCheatCounter)->GetPosition();
      const TVec2 from = home + away;
      mCheatCounter->SetEnabled(true);
      mEffects->Add(new LinearMovementEffect(mCheatCounter, ModalClock(), stepTime, stepSize,
                                             &from, &home, true));
    }
    return;
  }
  // A counter that is already off does not slide out again, so repeated calls at zero go straight
  // to hiding the labels. The state is read before it is switched off below.
  if (FirstItemEnabled(mCheatCounter) && mEffects) {
    mCheatCounter->SetPositionRelative(TVec2(0, 0));
    const TVec2 home = VisualItemSet::GetCurrentImageChecked(mCheatCounter)->GetPosition();
    const TVec2 to = home + away;
    mCheatCounter->SetEnabled(false);
    mEffects->Add(new LinearMovementEffect(mCheatCounter, ModalClock(), stepTime, stepSize, &home,
                                           &to, true));
  }
  // Undoes the switching on at the top, which happens for every count, zero included.
  if (count != nullptr) count->SetEnabled(false);
  for (VisualItemSet* label : {mCheat, mCheatMultiple}) {
    label->SetEnabled(false);
    label->SetSelectable(false);
  }
}

// ---------------------------------------------------------------------------------------
// Star icons

void CardTest::PlaceStarIcon(const std::string& key, uint32_t number, const std::string& iconSet,
                             const std::string& textSet) {
  const std::string digits = std::to_string(number);
  const std::string text = GetScreenText(key, digits);
  // The icon belongs right behind the number, so the text is measured up to its end. In "Pay 50
  // now" the digits "50" are found at 4, and the head is the first 6 characters, "Pay 50". A text
  // without the number is measured whole.
  const size_t at = text.find(digits);
  const std::string head = at == std::string::npos ? text : text.substr(0, at + digits.size());
  FontManager* fonts = FontManager::GetInstance();
  // The measuring font must be the one the text is drawn in, or the icon drifts away from the
  // number.
  const unsigned width = GetTextWidth(head, kMeasureWidth, kMeasureHeight, kMeasureAlign,
                                      fonts->GetFontFamily(kStarIconFont),
                                      fonts->GetFontSize(kStarIconFont));
  const VisualItem* item = Set(textSet)->GetItem(0);
  const TRect bounds = item ? item->GetTextBounds() : TRect();
  // Centred on the text's height: with bounds from left 100, top 200 to bottom 240 and a head 60
  // wide, the icon goes to x 100 + 60 + 25 = 185 and y 220.
  Set(iconSet)->SetPosition(TVec2(float(bounds.left) + float(width) + kStarIconGap,
                                  float(bounds.top + bounds.bottom) / 2));
}

}  // namespace morvanto
