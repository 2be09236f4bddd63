/*
 * Builds one map location from the item manager's sets, found by names derived from the screen's
 * name, and draws the hover text it owns. SetState writes the game state, and UpdateTint, also
 * reached through BobIcon, compares that state with the map piece's tint and has SetTints put the
 * red pulse on or take it off. The icon comes from CreateGameplayIcon and goes with ReleaseIcon;
 * the set's found mark tells other locations that it is in use.
 */
#include "mapmenu/target_location.h"

#include <algorithm>

#include "fw/text.h"
#include "shell/fatal.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "shell/table_readers.h"
#include "toolkit/font_manager.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/visual_item_manager.h"

namespace morvanto {
namespace {

// Three lines of dashes give the constructor something to measure before a real text is set.
constexpr const char* kPlaceholderText = "---------<br>---------<br>---------";
constexpr int kHoverTextWidth = 145;
constexpr int kHoverTextHeight = 300;
const TColor kHoverTextColour(1.0f, 0.62625f, 0.0f, 1.0f);
// Text positions below this line are moved up, the others down.
constexpr float kLowerHalf = 445.0f;
constexpr uint32_t kFadeInMs = 800;
constexpr uint32_t kPieceTintPeriodMs = 6000;
constexpr uint32_t kIconTintPeriodMs = 1000;
const TVec2 kIconScale(0.7f, 0.7f);
constexpr int kIconLayers = 2;

std::string WithoutUnderscores(std::string name) {
  name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
  return name;
}

// The icon kind of a gameplay mode (0 to 6).
const char* IconKind(int gameplay) {
  switch (gameplay) {
    case 3:
    case 6:
      return "inventory";
    case 4:
      return "camshooting";
    case 5:
      return "feeding";
    default:
      return "improper";
  }
}

// Runs between red and white; white is also the colour SetTints restores when the pulse ends.
boost::shared_ptr<KeyedAnimation> RedPulse(uint32_t periodMs, TClock* clock) {
  return CreatePulseAnimation(TVec3(1, 0, 0), TVec3(1, 1, 1), periodMs, 0, clock);
}

}  // namespace

MapMenu::TargetLocation::TargetLocation(unsigned screenIndex, VisualItemManager* items,
                                        TClock* clock, MapMenu* screen)
    : mScreenIndex(screenIndex), mClock(clock), mScreen(screen) {
  mName = GameState::Instance()->GetScreenName(screenIndex);
  FontManager* fonts = FontManager::GetInstance();
  mHoverText = TTextGraphic::Create(kPlaceholderText, kHoverTextWidth, kHoverTextHeight, 1,
                                    fonts->GetFontFamily("target_location"),
                                    fonts->GetFontSize("target_location"), kHoverTextColour);
  // A screen named "big_cage" gives "mapmenu_pr_scenebigcage", and its map piece is
  // "mapmenu_pr_scenebigcagemappiece". mName keeps its underscores.
  const std::string key = "mapmenu_pr_scene" + WithoutUnderscores(mName);
  mMapPiece = items->GetSet(key + "mappiece");

  mTextPosition = VisualItemSet::GetCurrentImageChecked(mMapPiece)->GetPosition();
  // A y of 500 becomes 470 and a y of 100 becomes 115; exactly 445 still moves down, to 460.
  mTextPosition.y += mTextPosition.y > kLowerHalf ? -30.0f : 15.0f;

  items->CollectSetsByPrefix(mAnimationSets, key + "anim", nullptr);
  mForeground = items->GetSet(key + "mappiecefg", true);

  // The layout is measured once, on the placeholder, and SetHoverText leaves it alone. With bounds
  // from 0 to 145 the centre is 72, so a text position x of 300 puts the left edge at 228.
  TRect bounds(0, 0, 0, 0);
  mHoverText->GetTextBounds(bounds, 1.0f);
  const int c = (bounds.left + bounds.right) / 2;
  const int x = TruncToInt(mTextPosition.x);
  const int y = TruncToInt(mTextPosition.y);
  // The bottom edge is measured from the horizontal centre as the layout always was; the
  // text graphic draws from the top-left corner alone, so it changes nothing drawn.
  mTextRect = TRect(x - c, y - bounds.top, x - c + 800, y - c + 600);
}

MapMenu::TargetLocation::~TargetLocation() {
  if (mHoverText) TTextGraphic::Destroy(mHoverText);
}

int MapMenu::TargetLocation::GetGameStateState() const {
  return GameState::Instance()->GetScreenState(mScreenIndex);
}

// Both copies are written together because UpdateTint reads the game state's, not the one kept
// here.
void MapMenu::TargetLocation::SetState(int state) {
  mLocationState = state;
  GameState::Instance()->SetScreenState(mScreenIndex, state);
}

void MapMenu::TargetLocation::SetHoverText(const std::string& text) {
  mHoverText->SetText("<font size=\"20\">" + text + "</font><br>");
}

void MapMenu::TargetLocation::CreateGameplayIcon(int gameplay, VisualItemManager* items) {
  if (mIcon != nullptr) return;
  // Modes 0 to 2 pass this check and get the "improper" icon. It is not reached when the location
  // already has an icon.
  FatalIf(gameplay < 0 || gameplay > 6, "Wrong or no gameplay specified.");
  const std::string base = std::string("icons_pr_icon") + IconKind(gameplay);
  VisualItemSet* icon = items->GetSet(base + "1");
  // The first set of the kind serves another location: its twin takes over, and a map
  // that offers two locations of one kind must have it.
  if (icon->IsFound()) icon = items->GetSet(base + "2");
  // This mark is what the next location of the same kind tests above; ReleaseIcon clears it so
  // that the set can be taken again.
  icon->SetFound(true);
  icon->SetEnabled(true);
  icon->SetVisibilityLayers(kIconLayers);
  icon->SetScale(kIconScale);
  mIcon = icon;
}

void MapMenu::TargetLocation::ReleaseIcon() {
  if (mIcon == nullptr) return;
  mIcon->SetEnabled(false);
  mIcon->SetFound(false);
  mIcon = nullptr;
}

void MapMenu::TargetLocation::BobIcon(float progress, int flag) {
  if (mIcon == nullptr || flag != 1) return;
  const Image* piece = VisualItemSet::GetCurrentImageChecked(UpdateTint());
  const Image* icon = VisualItemSet::GetCurrentImageChecked(mIcon);
  TVec2 offset = piece->GetHotSpot() - icon->GetHotSpot();
  // Progress 0 puts the icon 5 pixels below the hot spot, 0.5 on it and 1 puts it 5 above.
  // Truncation keeps the bobbing on whole pixels: 0.25 gives 2, not 2.5.
  offset.y += float(TruncToInt((0.5f - progress) * 10.0f));
  mIcon->SetPositionRelative(offset);
}

void MapMenu::TargetLocation::Show(bool enabled, TWindow* fadeWindow) {
  TClock* clock = fadeWindow ? GetParentModalClock(fadeWindow) : nullptr;
  for (VisualItemSet* set : mAnimationSets) {
    set->SetEnabled(enabled);
    // Each set gets its own fade on the shared clock; the foreground piece below is switched
    // without one.
    if (fadeWindow) set->AddTransparencyAnimation(CreateFadeInAnimation(kFadeInMs, clock));
  }
  if (mForeground) mForeground->SetEnabled(enabled);
}

void MapMenu::TargetLocation::SetTints(bool blocked) {
  // A copy, so that the pieces pushed here do not end up in mAnimationSets.
  VisualItemSetList sets = mAnimationSets;
  sets.push_back(mMapPiece);
  if (mForeground) sets.push_back(mForeground);
  if (blocked) {
    // The sets share one animation object and so pulse in step; the icon gets a faster one of its
    // own.
    const boost::shared_ptr<KeyedAnimation> pulse = RedPulse(kPieceTintPeriodMs, mClock);
    for (VisualItemSet* set : sets)
      if (!set->GetTintAnimation()) set->SetTintAnimation(pulse);
    if (mIcon) mIcon->SetTintAnimation(RedPulse(kIconTintPeriodMs, mClock));
    return;
  }
  if (mIcon) sets.push_back(mIcon);
  // The last tint would stay on the items: they go back to their own colours.
  for (VisualItemSet* set : sets) {
    // A set without a tint is passed over, which keeps whatever colour it has.
    if (!set->GetTintAnimation()) continue;
    set->SetTintAnimation(boost::shared_ptr<KeyedAnimation>());
    set->SetColor(TColor(1, 1, 1, 1));
  }
}

// The map piece's tint serves as the memory of what was last applied: SetTints includes that piece
// both ways, so it runs on a change of state and not on every call.
VisualItemSet* MapMenu::TargetLocation::UpdateTint() {
  const bool blocked = GetGameStateState() == kBlocked;
  const bool tinted = mMapPiece->GetTintAnimation() != nullptr;
  if (blocked != tinted) SetTints(blocked);
  return mMapPiece;
}

void MapMenu::TargetLocation::DrawHoverText(float step) {
  // A negative step fades the text out, and at 0 nothing is drawn. From 0.95 a step of 0.1 stops
  // at 1.
  mHoverAlpha = Clamp(mHoverAlpha + step, 0.0f, 1.0f);
  if (mHoverAlpha <= 0.0f) return;
  const TColor colour = mHoverText->GetColor();
  const TRect& r = mTextRect;
  mHoverText->SetColor(TColor(0, 0, 0, colour.a));
  mHoverText->Draw(TRect(r.left + 1, r.top + 1, r.right + 1, r.bottom + 1), 1.0f, 0, mHoverAlpha);
  // Restored before the second draw, and also for the next call, which would otherwise read the
  // shadow's black as the text colour.
  mHoverText->SetColor(colour);
  mHoverText->Draw(r, 1.0f, 0, mHoverAlpha);
}

}  // namespace morvanto
