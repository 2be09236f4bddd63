// The visits of the map: the records of the style's "visits_new" table, one location per
// scene screen of the game state's catalogue, the assignment of visits to locations (at
// most two offered at a time), the per-frame look of each location, and the selection,
// launch and celebration of a visit.
#include <algorithm>

#include "fw/windowmanager.h"
#include "mapmenu/map_menu.h"
#include "mapmenu/target_location.h"
#include "shell/fatal.h"
#include "shell/frame_rate_monitor.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/sound_manager.h"
#include "shell/table_readers.h"
#include "toolkit/effect_list.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/movement_effects.h"
#include "toolkit/particles_effect.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

using Location = MapMenu::TargetLocation;

// Below this many visits the scene pieces the map does not use stay hidden.
constexpr size_t kAllPiecesVisitCount = 50;
// Shared by a scene piece and its icon, so the two fade in together when a location appears.
constexpr uint32_t kPieceFadeMs = 800;
constexpr uint32_t kSelectFadeMs = 1000;
// Passed when scene pieces are hit-tested; icons are tested with 0 instead.
constexpr int kIgnoreEnabled = 2;

// Id 0 marks an empty slot, so it is refused first. Otherwise it would match any free slot.
bool IsActive(uint32_t visitId, const std::array<uint32_t, kActiveVisitCount>& active) {
  return visitId != 0 && (active[0] == visitId || active[1] == visitId);
}

}  // namespace

// Returns null for an unknown id, which LaunchSelectedVisit treats as fatal and
// CelebrateCompletedVisit tolerates. The visit stays owned by mVisits, so the pointer must not
// outlive ClearLocationsAndVisits.
MapMenu::VisitInfo* MapMenu::FindVisit(uint32_t visitId) const {
  for (const std::unique_ptr<VisitInfo>& visit : mVisits)
    if (visit->visitId == visitId) return visit.get();
  return nullptr;
}

// The icon matters as much as the state: it shows that a visit is on offer here and that only rank
// holds it back. The card test's popup, icon and hint depend on this.
bool MapMenu::HasBlockedLocationWithIcon() const {
  for (const std::unique_ptr<TargetLocation>& location : mLocations)
    if (location->GetGameStateState() == Location::kBlocked && location->GetIcon()) return true;
  return false;
}

// Any state other than kBlocked counts, but finished locations drop out because AssignVisits
// releases their icons.
bool MapMenu::HasOpenLocationWithIcon() const {
  for (const std::unique_ptr<TargetLocation>& location : mLocations)
    if (location->GetGameStateState() != Location::kBlocked && location->GetIcon()) return true;
  return false;
}

// ---------------------------------------------------------------------------------------
// Loading

void MapMenu::LoadLocationsAndVisits() {
  // Screen indices start at 1, so the count itself is a valid index. All locations must exist
  // before the table is read, because ReadVisit stops with a fatal error when a visit's screen has
  // no location.
  const unsigned count = GameState::Instance()->GetScreenCount();
  for (unsigned index = 1; index <= count; ++index) CreateLocation(index);
  ForEachTableEntry(mVisitsTable.get(), this, &MapMenu::ReadVisit);
}

// Each location is held by its own pointer, so the addresses stored in the visits stay valid while
// mLocations grows.
void MapMenu::CreateLocation(unsigned screenIndex) {
  std::unique_ptr<TargetLocation> location(
      new TargetLocation(screenIndex, mItems.get(), ModalClock(), this));
  location->SetState(GameState::Instance()->GetScreenState(screenIndex));
  mLocations.push_back(std::move(location));
}

void MapMenu::ReadVisit(TLuaTable* entry) {
  std::unique_ptr<VisitInfo> visit(new VisitInfo());
  const char* const kNoDescription = "Description of the visit location was not specified";
  visit->description = ReadRequiredString(entry, "description", kNoDescription);
  visit->name = ReadRequiredString(entry, "name", kNoDescription);
  visit->visitId = ReadUnsigned(entry, "visit_id", 0);
  visit->reward = ReadUnsigned(entry, "reward", 0);
  visit->cheatBonus = ReadUnsigned(entry, "cheatbonus", 0);
  visit->pausal = ReadUnsigned(entry, "pausal", 0);
  // 999 stands for a missing rank and is rejected below, so a real visit cannot use that number.
  visit->rank = ReadUnsigned(entry, "rank", 999);
  visit->screen = ReadRequiredString(entry, "screen", "Screen name pro was not specified");
  // Id 0 would also be taken for an empty slot in the game state, so it must never enter the list.
  FatalIf(visit->visitId == 0, "Required visit id not specified for one of the visits of %s",
          visit->name.c_str());
  FatalIf(visit->rank == 999, "Required rank not specified for visit id  %i", int(visit->visitId));
  visit->gameplay =
      GameplayFromName(ReadRequiredString(entry, "gameplay", "Required gameplay was not specified!"));
  // The screen name must match exactly. If two locations shared a name, the later one would be
  // taken.
  for (const std::unique_ptr<TargetLocation>& location : mLocations)
    if (location->GetName() == visit->screen) visit->location = location.get();
  FatalIf(visit->location == nullptr, "Screen not found visit id  %i", int(visit->visitId));
  // The order of this list is the order in which AssignVisits hands out free slots.
  mVisits.push_back(std::move(visit));
}

// Pointers go before what they point to: first the selection and the active visits, then the
// visits, which refer to locations, and the locations last.
void MapMenu::ClearLocationsAndVisits() {
  mSelectedLocation = nullptr;
  mActiveVisits = {{nullptr, nullptr}};
  mVisits.clear();
  mLocations.clear();
}

// ---------------------------------------------------------------------------------------
// Assignment

void MapMenu::MakeActive(VisitInfo* visit) {
  // Slot 0 is used when it is empty or already holds this visit; anything else goes to slot 1,
  // replacing what was there. With A in slot 0, B lands in slot 1, and repeating the call for
  // either changes nothing.
  if (mActiveVisits[0] == nullptr || mActiveVisits[0] == visit)
    mActiveVisits[0] = visit;
  else
    mActiveVisits[1] = visit;
}

// First frees the slots of finished visits, then goes through the visits in list order. Each one
// is either finished, newly offered, or brought in line with the saved state if it was offered
// before.
void MapMenu::AssignVisits() {
  GameState* state = GameState::Instance();
  // This is a copy, so removing visits inside the loop does not disturb it. It must be read again
  // after every change, as is done below and after AddVisit.
  std::array<uint32_t, kActiveVisitCount> active = state->GetVisits();
  int free = 0;
  for (int slot = 0; slot < 2; ++slot) {
    // An empty slot and a slot with a finished visit both count as free. Slots holding 7 and 0,
    // with visit 7 done, give two free slots.
    if (active[slot] == 0) {
      ++free;
    } else if (state->IsVisitDone(active[slot])) {
      state->RemoveVisit(active[slot]);
      ++free;
    }
  }
  active = state->GetVisits();
  if (mVisits.size() < kAllPiecesVisitCount) SetEnabledAll(mScenePieceSets, false);
  // A new player is offered one visit at a time.
  if (state->CountCompletedScenes() == 0) free = std::max(0, free - 1);
  const uint32_t level = state->Record().level;

  for (const std::unique_ptr<VisitInfo>& owned : mVisits) {
    VisitInfo* visit = owned.get();
    Location* location = visit->location;
    // Rank does not prevent an offer. A visit of rank 3 is still placed for a player of level 2,
    // but its location is blocked.
    const int rankState = level >= visit->rank ? Location::kOpen : Location::kBlocked;
    auto hover = [visit] {
      return GetLocalizedString("visit_" + std::to_string(visit->visitId) + "_hoover");
    };

    if (state->IsVisitDone(visit->visitId)) {
      // Looks at the unfinished visits that share this location: whether there is one at all, and
      // whether one holds a slot now.
      bool otherOpen = false;
      bool otherOffered = false;
      for (const std::unique_ptr<VisitInfo>& other : mVisits) {
        if (other.get() == visit || other->location != location ||
            state->IsVisitDone(other->visitId))
          continue;
        otherOpen = true;
        otherOffered |= IsActive(other->visitId, active);
      }
      // A visit offered here keeps its location open and its icon, whichever comes first
      // in the table: a visit blocked by rank is finished after later ones of its place.
      if (otherOffered) continue;
      // kSharedDone keeps the location available for its next visit, since the offer below accepts
      // that state. kDone closes it.
      location->SetState(otherOpen ? Location::kSharedDone : Location::kDone);
      location->displayMode = otherOpen ? Location::kDoneWhileOpen : Location::kDoneMode;
      location->ReleaseIcon();
      continue;
    }

    if (free > 0) {
      location->displayMode = Location::kHidden;
      const int locationState = location->GetGameStateState();
      // A location that is open or blocked already has a visit, so other visits to the same place
      // wait until it is finished.
      if ((locationState == Location::kNoVisit || locationState == Location::kSharedDone) &&
          !IsActive(visit->visitId, active)) {
        location->SetState(rankState);
        location->displayMode = Location::kAppearing;
        location->CreateGameplayIcon(visit->gameplay, mItems.get());
        --free;
        location->currentVisit = visit->visitId;
        location->SetHoverText(hover());
        state->AddVisit(visit->visitId);
        // Without this refresh, later visits in the loop would be compared with the slots as they
        // were before the offer.
        active = state->GetVisits();
        MakeActive(visit);
        state->Save();
        // All appearing locations share this timer. It is not restarted while running, so a second
        // offer does not throw the first one back to the start.
        if (!mAppearTimer->IsRunning()) mAppearTimer->Restart();
        // Skips the code for visits offered earlier, which would create the icon a second time.
        continue;
      }
    }

    // This restores visits offered earlier, for instance after the map was loaded again, when the
    // locations have no icons yet.
    if (IsActive(visit->visitId, active)) {
      MakeActive(visit);
      location->CreateGameplayIcon(visit->gameplay, mItems.get());
      location->BobIcon(mBobTimer->GetProgress(), 1);
      location->currentVisit = visit->visitId;
      location->SetHoverText(hover());
      // The rank is judged anew on each pass, so a location blocked at level 2 opens once the
      // player reaches the visit's rank of 3.
      location->SetState(rankState);
    }
    // Read again because the state may just have been changed. Selected and appearing locations
    // keep their mode, so their animations can run to the end.
    const int locationState = location->GetGameStateState();
    if ((locationState == Location::kOpen || locationState == Location::kBlocked) &&
        location->displayMode != Location::kSelected &&
        location->displayMode != Location::kAppearing)
      location->displayMode = Location::kShown;
    else if (locationState == Location::kNoVisit)
      location->displayMode = Location::kHidden;
  }
}

// ---------------------------------------------------------------------------------------
// The look of the locations

void MapMenu::UpdateLocations() {
  const float appear = mAppearTimer->GetProgress();
  const float selection = mSelectionTimer->GetProgress();
  for (const std::unique_ptr<TargetLocation>& location : mLocations) {
    // The tint is refreshed for every location, and the same call returns its scene piece.
    VisualItemSet* piece = location->UpdateTint();
    VisualItemSet* icon = location->GetIcon();
    switch (location->displayMode) {
      case Location::kHidden:
        // The check limits Show to the moment of change, while the icon below is switched off on
        // every pass.
        if (piece->IsEnabled()) {
          piece->SetEnabled(false);
          location->Show(false, nullptr);
        }
        if (icon) icon->SetEnabled(false);
        break;
      case Location::kAppearing: {
        // The piece and its icon fade in once as the appearance begins; the icon then
        // grows to full size and settles at 0.7.
        const bool begins = !location->appearing;
        location->appearing = true;
        piece->SetEnabled(true);
        if (begins) piece->AddTransparencyAnimation(CreateFadeInAnimation(kPieceFadeMs, ModalClock()));
        location->Show(true, begins ? this : nullptr);
        if (icon) {
          icon->SetEnabled(true);
          if (begins) icon->AddTransparencyAnimation(CreateFadeInAnimation(kPieceFadeMs, ModalClock()));
          // At 0.35 the scale is 0.5, at 0.7 both formulas give 1.0, and at 1.0 it ends at 0.7,
          // the size UpdateIconHover gives an icon that is not hovered.
          const float s = appear <= 0.7f ? appear / 0.7f : 1.7f - appear;
          icon->SetScale(TVec2(s, s));
        }
        // The end is taken slightly before 1.0. Clearing the flag lets a later appearance at this
        // location fade in again.
        if (appear > 0.99f) {
          location->displayMode = Location::kShown;
          location->appearing = false;
        }
        break;
      }
      case Location::kShown:
        if (!piece->IsEnabled()) {
          piece->SetEnabled(true);
          location->Show(true, nullptr);
          piece->SetSelectable(true);
        }
        if (icon) {
          icon->SetEnabled(true);
          // Set on every pass, so icons become selectable again once menuState leaves
          // kGuideArriving.
          icon->SetSelectable(menuState != kGuideArriving);
        }
        break;
      case Location::kSelected:
        piece->SetEnabled(true);
        piece->SetSelectable(false);
        if (icon) {
          // The icon swells from 1.0 to 1.3 during the first 0.3 of the timer and then shrinks to
          // 0. Both formulas give 1.3 at 0.3, so the size does not jump.
          const float s = selection < 0.3f ? 1.0f + selection : (1.0f - selection) * 1.3f / 0.7f;
          icon->SetEnabled(true);
          icon->SetScale(TVec2(s, s));
        }
        break;
      case Location::kDoneWhileOpen:
      case Location::kDoneMode:
        if (!piece->IsEnabled()) {
          piece->SetEnabled(true);
          location->Show(true, nullptr);
        }
        // Applied after the UpdateTint call above, so a place with more visits to come is set to
        // plain white here.
        if (location->displayMode == Location::kDoneWhileOpen) piece->SetColor(TColor(1, 1, 1, 1));
        break;
      default:
        break;
    }
  }
}

void MapMenu::UpdateIconHover(const TPoint& point) {
  // A range check on the enum, so a state added between these two would be included.
  if (menuState < kMapEntered || menuState > kCelebrating) return;
  for (const std::unique_ptr<TargetLocation>& location : mLocations) {
    VisualItemSet* icon = location->GetIcon();
    // Appearing and selected icons are scaled by UpdateLocations, and changing them here would
    // disturb those animations.
    if (!icon || location->displayMode != Location::kShown) continue;
    // The hover is judged by the scene piece and not by the icon, so pointing anywhere on the
    // piece enlarges the icon.
    location->hovered = location->UpdateTint()->HitTest(point, kIgnoreEnabled);
    const float s = location->hovered ? 1.0f : 0.7f;
    icon->SetScale(TVec2(s, s));
  }
}

// Locations that are not hovered are drawn too, with a negative value, so each one is told when
// the pointer has left it.
void MapMenu::DrawHoverTexts() {
  for (const std::unique_ptr<TargetLocation>& location : mLocations)
    if (location->GetIcon() && location->displayMode == Location::kShown)
      location->DrawHoverText(location->hovered ? 0.06f : -0.1f);
}

// Both icons take their progress from one timer and so move in step.
void MapMenu::BobActiveIcons() {
  for (VisitInfo* visit : mActiveVisits)
    if (visit) visit->location->BobIcon(mBobTimer->GetProgress(), 1);
}

// ---------------------------------------------------------------------------------------
// Selecting and launching

void MapMenu::ClickLocation(const TPoint& point) {
  // The first location hit in list order takes the click and ends the search, even when its state
  // calls for no action. Where pieces overlap, the earlier one wins.
  for (const std::unique_ptr<TargetLocation>& location : mLocations) {
    const Image* piece = VisualItemSet::GetCurrentImage(location->UpdateTint());
    VisualItemSet* icon = location->GetIcon();
    const bool hit = (piece && piece->HitTest(point, kIgnoreEnabled)) ||
                     (icon && icon->HitTest(point, 0));
    if (!hit) continue;
    switch (location->GetGameStateState()) {
      case Location::kOpen:
        SelectLocation(location.get());
        PlayFromDatabase("todo_update", false, 1.0f, 0, 0);
        break;
      case Location::kBlocked:
        PlayFromDatabase("button_click_book", false, 1.0f, 0, 0);
        OpenDialogOnce("universal_modal_window", "scripts/umw_info.lua", "blocked_visit");
        break;
      default:
        break;
    }
    return;
  }
}

void MapMenu::SelectLocation(TargetLocation* location) {
  // A finished place, or one waiting for its next visit, is refused before anything changes, so
  // mBusy stays as it was.
  if (location->GetLocationState() == Location::kDone ||
      location->GetGameStateState() == Location::kSharedDone)
    return;
  mSelectedLocation = location;
  location->displayMode = Location::kSelected;
  mSelectionTimer->Restart();
  mEffects->Add(new BlackOut(kSelectFadeMs, ModalClock(), false, true, nullptr, ""));
  // Stays set through the fade; LaunchSelectedVisit clears it.
  mBusy = true;
  HideTip();
}

void MapMenu::LaunchSelectedVisit() {
  if (mSelectedLocation == nullptr) return;
  GameState* state = GameState::Instance();
  const uint32_t visitId = mSelectedLocation->currentVisit;
  state->OpenSceneRecord(visitId);
  state->SelectScreen(mSelectedLocation->GetName());
  // Selecting the visit clears the named-screen flag again: the main loop opens the
  // visit's catalogue scene.
  state->SelectVisitId(visitId);
  state->SetCurrentSceneKey(visitId);
  // The record supplies the gameplay, reward and other values below, so an unknown id must stop
  // here.
  const VisitInfo* visit = FindVisit(visitId);
  FatalIf(visit == nullptr, "Screen not found visit id  %i", int(visitId));
  state->SelectGameplay(visit->gameplay);
  state->SelectReward(int(visit->reward));
  state->SelectPausal(int(visit->pausal));
  state->Record().cheatBonus = int32_t(visit->cheatBonus);
  menuState = kMapEntered;
  if (ExtendedSoundManager* sound = ExtendedSoundManager::GetInstance()) sound->PopMusicPlaylist();
  mBusy = false;
  // The average is recorded only when a frame rate monitor exists.
  if (FrameRateMonitor* monitor = FrameRateMonitor::Instance())
    state->RecordSkipLevel(monitor->GetAverageSkipLevel());
  if (state->Record().developerMode == 1 && mTabHeld) {
    // The developer's skip: the visit counts as done without being played.
    menuState = kLoadMap;
    Kick();
    state->MarkVisitDone(visitId);
    state->Save();
    mSelectedLocation = nullptr;
    LeaveToMainLoop("map_menu");
    return;
  }
  LeaveToMainLoop("");
}

void MapMenu::CelebrateCompletedVisit(uint32_t visitId) {
  GameState* state = GameState::Instance();
  const VisitInfo* visit = FindVisit(visitId);
  // Marked and saved before the show begins, so the result is kept even if the celebration is cut
  // short.
  state->MarkVisitDone(visitId);
  state->Save();
  menuState = kCelebrating;
  // Comes after the visit is marked, so the figures shown are read from the updated state.
  ShowPlayerInfo(true);
  // Either may be null, for example when no avatar matches the current rank.
  for (VisualItemSet* set : {mRankAvatar, mGuide})
    if (set) set->SetEnabled(false);
  mCelebrationTimer->Restart();
  mStepTimer->Restart();
  // An id that is not in the list still counts as done and runs the timers; only the particles are
  // left out, as they need a location.
  if (visit != nullptr)
    mEffects->Add(new ParticlesEffect("particleeffects/showoff.lua", visit->location->UpdateTint(),
                                      700, 1300, ModalClock(), false, "", TColor(1, 1, 1, 1),
                                      1.0f, 25, false));
}

}  // namespace morvanto
