#include "shell/game_state.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "fw/debug.h"
#include "fw/script.h"
#include "fw/time.h"
#include "fw/window.h"
#include "fw/windowmanager.h"
#include "shell/fatal.h"
#include "shell/helpers.h"
#include "shell/script_binding.h"
#include "shell/settings.h"
#include "shell/table_readers.h"

namespace morvanto {
namespace {

GameState* gGameState = nullptr;

constexpr unsigned kMissingIndex = 4294967295u;
constexpr size_t kMaxScreenNameLength = kScreenNameSize - 1;

// The game-flow script functions, in the order they are bound.
constexpr const char* kScriptFunctions[] = {
    "SelectScreen",  "SelectedScreen", "SelectVisitId", "SelectGameplay", "SelectedVisitId",
    "IsGameComplete", "GetCutsceneIndex", "SelectReward", "SelectedReward", "SelectPausal",
    "SelectedPausal", "SetExtraVisit", "SetScriptBlock",
    // What the main loop's cutscene routes ask: the player's rank and the one-time bits.
    "GetPlayerLevel", "IsTipPending", "MarkTipShown"};

TScript* MainScript() {
  TWindowManager* wm = TWindowManager::GetInstance();
  return wm ? wm->GetScript() : nullptr;
}

// Adds two 32-bit amounts without leaving the int range.
int32_t SaturatedAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Entries 1 and 2 of the named subtable as x and y; (0, 0) without the subtable.
TVec2 ReadPosition(TLuaTable* entry, const char* name) {
  std::unique_ptr<TLuaTable> table(entry->GetTable(name));
  if (!table) return TVec2();
  return TVec2(static_cast<float>(table->GetNumber(1, 0)), static_cast<float>(table->GetNumber(2, 0)));
}

// The requester that announces a developer-mode take-over of a scene slot.
void ShowSlotTakeOver(const std::string& text) {
  TWindowManager* wm = TWindowManager::GetInstance();
  TWindow* top = wm ? wm->GetTopModalWindow() : nullptr;
  WriteDbg("%s", text.c_str());
  if (top) ShowRequester(top, text, false, false, "windowtitle");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The singleton

void GameState::Initialize() {
  Deinitialize();
  gGameState = new GameState();
}

void GameState::Deinitialize() {
  GameState* old = gGameState;
  gGameState = nullptr;
  delete old;
}

GameState* GameState::Instance() { return gGameState; }
bool GameState::Exists() { return gGameState != nullptr; }

void GameState::RegisterLuaFunctions() {
  TScript* script = MainScript();
  if (!script) return;
  BindFunction(script, "InitializeGameState", &GameState::Initialize);
  BindFunction(script, "DeinitializeGameState", &GameState::Deinitialize);
}

GameState::GameState() : mRecord(new ProgressRecord()) {
  BindScriptFunctions();

  if (Settings* settings = Settings::GetInstance()) {
    mLoadResult = LoadProgressRecord(settings->Prefs(), settings->GetCurrentUser(), *mRecord);
  } else {
    WriteDbg("GameState: no settings, a new progress record is used and nothing is saved");
    mRecord->Reset();
  }

  RunConfigurationScript(kSceneCatalogue, this, &GameState::LoadSceneCatalogue);
  Save();
  RunConfigurationScript(kMinigameCatalogue, this, &GameState::LoadMinigameCatalogue);
  Save();

  for (size_t i = 1; i <= 15; ++i) mPrices[i] = 0;
  mSkipLevel = 0.0f;
}

GameState::~GameState() { UnbindScriptFunctions(); }

void GameState::BindScriptFunctions() {
  TScript* script = MainScript();
  if (!script) return;
  BindMemberFunction(script, "SelectScreen", this, &GameState::SelectScreen);
  BindMemberFunction(script, "SelectedScreen", this, &GameState::SelectedScreen);
  BindMemberFunction(script, "SelectVisitId", this, &GameState::SelectVisitId);
  BindMemberFunction(script, "SelectGameplay", this, &GameState::SelectGameplay);
  BindMemberFunction(script, "SelectedVisitId", this, &GameState::SelectedVisitId);
  BindMemberFunction(script, "IsGameComplete", this, &GameState::IsGameComplete);
  BindMemberFunction(script, "GetCutsceneIndex", this, &GameState::GetCutsceneIndex);
  BindMemberFunction(script, "SelectReward", this, &GameState::SelectReward);
  BindMemberFunction(script, "SelectedReward", this, &GameState::SelectedReward);
  BindMemberFunction(script, "SelectPausal", this, &GameState::SelectPausal);
  BindMemberFunction(script, "SelectedPausal", this, &GameState::SelectedPausal);
  BindMemberFunction(script, "SetExtraVisit", this, &GameState::SetExtraVisit);
  BindMemberFunction(script, "SetScriptBlock", this, &GameState::SetScriptBlock);
  BindMemberFunction(script, "GetPlayerLevel", this, &GameState::GetPlayerLevel);
  BindMemberFunction(script, "IsTipPending", this, &GameState::IsTipPending);
  BindMemberFunction(script, "MarkTipShown", this, &GameState::MarkTipShown);
  mBound = true;
}

void GameState::UnbindScriptFunctions() {
  if (!mBound) return;
  mBound = false;
  TScript* script = MainScript();
  if (!script) return;
  for (const char* name : kScriptFunctions) UnbindFunction(script, name);
}

// ---------------------------------------------------------------------------------------
// Catalogues

void GameState::LoadSceneCatalogue(TLuaTable* table) {
  FatalIf(table == nullptr, "Catalogue '%s' did not give a table of scenes", kSceneCatalogue);
  ForEachTableEntry(table, this, &GameState::ReadScene);
}

void GameState::LoadMinigameCatalogue(TLuaTable* table) {
  FatalIf(table == nullptr, "Catalogue '%s' did not give a table of minigames",
          kMinigameCatalogue);
  mMinigameReadOrder.clear();
  ForEachTableEntry(table, this, &GameState::ReadMinigame);

  // A slot of a minigame the content no longer has would hold its place for ever, and
  // twenty of them would leave no slot for the catalogue's own.
  const uint32_t released = mRecord->ReleaseMinigameSlots(
      [this](uint32_t key) { return mMinigameCatalogue.count(key) != 0; });
  if (released > 0) {
    WriteDbg("Progress: %u minigame records of minigames the catalogue does not hold were "
             "released",
             released);
  }
  auto found = std::make_unique<ScreenRecord>();
  for (uint32_t index : mMinigameReadOrder) {
    if (mRecord->FindMinigameRecord(index, *found)) continue;
    const SceneInfo& info = mMinigameCatalogue.at(index);
    auto fresh = std::make_unique<ScreenRecord>();
    fresh->Init();
    fresh->key = info.index;
    fresh->isScene = 0;
    fresh->SetName(info.name);
    StoreScreenRecord(*fresh, false);
  }
}

void GameState::ReadScene(TLuaTable* entry) {
  SceneInfo info;
  info.name = ReadRequiredString(entry, "screen", "Name of scene within scenes.lua was not specified");
  const char* name = info.name.c_str();
  info.index = ReadUnsigned(entry, "visit_id", kMissingIndex);
  FatalIf(info.index == kMissingIndex, "Index of scene '%s' was not specified", name);
  info.description = entry->GetString("description", "");
  FatalIf(info.description.empty(), "Display name of scene '%s' was not specified", name);
  // What the progress record can hold: 0 means "no visit" there, the done bits end at
  // 95 and the name field holds 50 characters.
  FatalIf(info.index == 0, "Visit id of scene '%s' can not be 0", name);
  FatalIf(info.index >= kVisitIdLimit, "Visit id %u of scene '%s' is too big, it must be below %u",
          info.index, name, kVisitIdLimit);
  FatalIf(info.name.size() > kMaxScreenNameLength,
          "Name of scene '%s' is longer than %u characters", name,
          static_cast<unsigned>(kMaxScreenNameLength));
  info.hasPosition = true;
  info.iconPosition = ReadPosition(entry, "icon");
  info.textPosition = ReadPosition(entry, "text");
  FatalIf(mSceneCatalogue.count(info.index) != 0, "Scene name '%s' defined more than once", name);

  if (FindScreenIndex(info.name) < 0) {
    const uint32_t screenIndex = static_cast<uint32_t>(mScreenIndexCatalogue.size()) + 1;
    FatalIf(screenIndex > kMaxScreenIndex,
            "Scene '%s' would be screen %u, but the progress keeps at most %u scene screens",
            name, screenIndex, kMaxScreenIndex);
    mScreenIndexCatalogue[screenIndex] = info.name;
  }
  mSceneCatalogue[info.index] = info;
}

void GameState::ReadMinigame(TLuaTable* entry) {
  SceneInfo info;
  info.name = ReadRequiredString(entry, "name", "Name of scene within minigames.lua was not specified");
  const char* name = info.name.c_str();
  info.index = ReadUnsigned(entry, "index", kMissingIndex);
  FatalIf(info.index == kMissingIndex, "Index of scene '%s' was not specified", name);
  info.description = entry->GetString("display_name", "");
  FatalIf(info.description.empty(), "Display name of scene '%s' was not specified", name);
  FatalIf(info.name.size() > kMaxScreenNameLength,
          "Name of scene '%s' is longer than %u characters", name,
          static_cast<unsigned>(kMaxScreenNameLength));
  info.hasPosition = false;
  FatalIf(mMinigameCatalogue.count(info.index) != 0, "Scene name '%s' defined more than once", name);
  FatalIf(mMinigameCatalogue.size() >= kMinigameSlotCount,
          "Minigame '%s' is one too many: the progress keeps %u minigames", name,
          kMinigameSlotCount);
  mMinigameCatalogue[info.index] = info;
  mMinigameReadOrder.push_back(info.index);
}

const GameState::SceneInfo* GameState::FindScene(uint32_t visitId) const {
  const auto it = mSceneCatalogue.find(visitId);
  return it == mSceneCatalogue.end() ? nullptr : &it->second;
}

const GameState::SceneInfo* GameState::FindMinigame(uint32_t index) const {
  const auto it = mMinigameCatalogue.find(index);
  return it == mMinigameCatalogue.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------
// The record and its screen records

void GameState::Save(bool background) {
  if (mSaveBatches > 0) {
    mSaveWaits = true;
    return;
  }
  Settings* settings = Settings::GetInstance();
  if (!settings) return;
  const std::vector<uint8_t> bytes = SerializeProgressRecord(*mRecord);
  settings->SaveBinary(kProgressRecordKey, bytes.data(), static_cast<uint32_t>(bytes.size()),
                       background);
}

GameState::SaveBatch::SaveBatch() : mState(Exists() ? Instance() : nullptr) {
  if (mState) ++mState->mSaveBatches;
}

GameState::SaveBatch::~SaveBatch() {
  // A batch spans steps that keep the instance; should it have gone all the same (a
  // profile switch makes a new one), its waiting save is not written into another
  // profile's record.
  if (!mState || !Exists() || Instance() != mState || mState->mSaveBatches == 0) return;
  if (--mState->mSaveBatches > 0 || !mState->mSaveWaits) return;
  mState->mSaveWaits = false;
  mState->Save(true);
}

void GameState::ResetProgress() {
  mRecord->Reset();
  Save();
}

bool GameState::FindSceneRecord(ScreenRecord& out, uint32_t key) const {
  return mRecord->FindSceneRecord(key, out);
}

bool GameState::FindMinigameRecord(ScreenRecord& out, uint32_t key) const {
  return mRecord->FindMinigameRecord(key, out);
}

bool GameState::FindCurrentSceneRecord(ScreenRecord& out) const {
  if (mCurrentSceneKey == 0) return false;
  return FindSceneRecord(out, mCurrentSceneKey);
}

void GameState::StoreScreenRecord(const ScreenRecord& record, bool save) {
  mRecord->StoreScreenRecord(record, &ShowSlotTakeOver);
  if (save) Save();
}

void GameState::OpenSceneRecord(uint32_t visitId) {
  auto found = std::make_unique<ScreenRecord>();
  if (FindSceneRecord(*found, visitId)) return;
  const SceneInfo* scene = FindScene(visitId);
  FatalIf(scene == nullptr, "Visit %u has no scene in '%s'", visitId, kSceneCatalogue);
  auto fresh = std::make_unique<ScreenRecord>();
  fresh->Init();
  fresh->key = visitId;
  fresh->isScene = 1;
  fresh->SetName(scene->name);
  StoreScreenRecord(*fresh, false);
}

void GameState::OpenMinigameRecord(uint32_t index) {
  auto found = std::make_unique<ScreenRecord>();
  if (FindMinigameRecord(*found, index)) return;
  const SceneInfo* minigame = FindMinigame(index);
  FatalIf(minigame == nullptr, "Minigame %u is not in '%s'", index, kMinigameCatalogue);
  auto fresh = std::make_unique<ScreenRecord>();
  fresh->Init();
  fresh->key = index;
  fresh->isScene = 0;
  fresh->SetName(minigame->name);
  StoreScreenRecord(*fresh, false);
}

int GameState::FindCompletedSlot(ScreenArea area) const { return mRecord->FindCompletedSlot(area); }

// ---------------------------------------------------------------------------------------
// Selections

void GameState::SelectScreen(const std::string& name) {
  char* field = mRecord->selectedScreenName;
  if (name.empty()) {
    std::memset(field, 0, kSelectedScreenNameSize);
    return;
  }
  if (name.size() >= kSelectedScreenNameSize) {
    FatalError("Invalid name of selected screen '%s'", name.c_str());
  }
  std::memset(field, 0, kSelectedScreenNameSize);
  std::memcpy(field, name.data(), name.size());
  mRecord->namedScreenFlag = 1;
}

std::string GameState::SelectedScreen() const {
  if (mRecord->namedScreenFlag == 1) return mRecord->SelectedScreenName();
  if (mRecord->selectedVisitId != 0) {
    const SceneInfo* scene = FindScene(mRecord->selectedVisitId);
    if (!scene) FatalError("Wrong screen selected");
    return scene->name;
  }
  return std::string();
}

void GameState::SelectVisitId(unsigned visitId) {
  mRecord->selectedVisitId = visitId;
  mRecord->namedScreenFlag = 0;
}

unsigned GameState::SelectedVisitId() const { return mRecord->selectedVisitId; }

void GameState::SetExtraVisit(bool named) { mRecord->namedScreenFlag = named ? 1 : 0; }

void GameState::SelectGameplay(int mode) { mRecord->gameplayMode = static_cast<uint32_t>(mode); }

int GameState::SelectedGameplay() const { return static_cast<int>(mRecord->gameplayMode); }

void GameState::SelectReward(int reward) { mRecord->reward = reward; }

unsigned GameState::SelectedReward() const { return static_cast<unsigned>(mRecord->reward); }

void GameState::SelectPausal(int pausal) {
  mRecord->pausal = pausal;
  mRecord->pausalSelected = 1;
}

unsigned GameState::SelectedPausal() const {
  return static_cast<unsigned>(mRecord->pausalSelected == 1 ? mRecord->pausal : mPrices[0]);
}

void GameState::SetScriptBlock(int block) { mRecord->scriptBlock = static_cast<uint32_t>(block); }

// ---------------------------------------------------------------------------------------
// Stars, visits, tips, locations

void GameState::AddStars(int amount) {
  mRecord->stars = std::max(0, SaturatedAdd(mRecord->stars, amount));
  if (amount >= 0) mRecord->starsEarned = SaturatedAdd(mRecord->starsEarned, amount);
}

int GameState::GetStars() const { return mRecord->stars; }

void GameState::AddCheats(int amount) {
  if (amount == 0) return;
  mRecord->cheatCount = std::max(0, SaturatedAdd(mRecord->cheatCount, amount));
}

void GameState::AddVisit(uint32_t visitId) {
  for (uint32_t& slot : mRecord->activeVisits) {
    if (slot == 0) {
      slot = visitId;
      return;
    }
  }
}

void GameState::RemoveVisit(uint32_t visitId) {
  for (uint32_t& slot : mRecord->activeVisits) {
    if (slot == visitId) slot = 0;
  }
}

std::array<uint32_t, kActiveVisitCount> GameState::GetVisits() const {
  std::array<uint32_t, kActiveVisitCount> visits{};
  std::copy(std::begin(mRecord->activeVisits), std::end(mRecord->activeVisits), visits.begin());
  return visits;
}

bool GameState::IsVisitDone(uint32_t visitId) const { return mRecord->IsVisitDone(visitId); }

void GameState::MarkVisitDone(uint32_t visitId) { mRecord->MarkVisitDone(visitId); }

unsigned GameState::CountCompletedScenes() const {
  unsigned count = 0;
  for (const auto& scene : mSceneCatalogue) {
    if (IsVisitDone(scene.first)) ++count;
  }
  return count;
}

void GameState::PutFinishedVisit(uint32_t visitId) {
  mRecord->finishedVisit = visitId;
  Save();
}

uint32_t GameState::TakeFinishedVisit() {
  const uint32_t visit = mRecord->finishedVisit;
  mRecord->finishedVisit = 0;
  Save();
  return visit;
}

bool GameState::IsTipPending(uint32_t tip) const { return !mRecord->IsTipShown(tip); }

void GameState::MarkTipShown(uint32_t tip) {
  mRecord->MarkTipShown(tip);
  Save();
}

int32_t GameState::GetScreenState(uint32_t screenIndex) const {
  return mRecord->GetLocationState(screenIndex);
}

void GameState::SetScreenState(uint32_t screenIndex, int32_t state) {
  mRecord->SetLocationState(screenIndex, state);
}

int GameState::FindScreenIndex(const std::string& name) const {
  for (const auto& screen : mScreenIndexCatalogue) {
    if (screen.second == name) return static_cast<int>(screen.first);
  }
  return -1;
}

std::string GameState::GetScreenName(uint32_t screenIndex) const {
  const auto it = mScreenIndexCatalogue.find(screenIndex);
  if (it == mScreenIndexCatalogue.end()) {
    FatalError("Unable to find name for screen with index %u", screenIndex);
  }
  return it->second;
}

unsigned GameState::GetScreenCount() const {
  return static_cast<unsigned>(mScreenIndexCatalogue.size());
}

// ---------------------------------------------------------------------------------------
// Prices, hand-over, card deck

int32_t GameState::GetPrice(unsigned i) const { return i < kPriceCount ? mPrices[i] : 0; }

void GameState::SetPrice(unsigned i, int32_t value) {
  if (i < kPriceCount) mPrices[i] = value;
}

void GameState::SetTestPrice(unsigned i, int32_t value) {
  if (i + 1 < kPriceCount) mPrices[i + 1] = value;
}

void GameState::RecordSkipLevel(float level) {
  if (level > mSkipLevel || level < 1.0f || level <= mSkipLevel - 1.0f) mSkipLevel = level;
}

uint32_t GameState::NextCardTest(const std::vector<uint32_t>& tests) {
  if (tests.size() > kCardDeckLimit) {
    FatalError("There is more cardtest tests than size of array. Please modify "
               "CARDTEST_MAX_TEST_NUMBER");
  }
  ProgressRecord& r = *mRecord;
  if (r.cardsLeft > kCardDeckLimit) r.cardsLeft = kCardDeckLimit;
  // A deck dealt from another list (the content's tests changed, or the record was
  // altered) could deal a test that no longer exists: it is shuffled afresh.
  for (uint32_t i = 0; i < r.cardsLeft; ++i) {
    if (std::find(tests.begin(), tests.end(), r.cardDeck[i]) == tests.end()) {
      WriteDbg("Card deck holds test %u, which the list does not; dealing a new deck",
               r.cardDeck[i]);
      r.cardsLeft = 0;
    }
  }
  if (r.cardsLeft == 0) {
    FatalIf(tests.empty(), "A card test was asked for without any test numbers to deal");
    // Seeded from the frame clock: the wall clock in a window, the virtual one headless,
    // so that a scripted run deals the same deck every time.
    TRandom random(fw::TimeSource::NowMs());
    std::vector<uint32_t> left(tests);
    while (!left.empty()) {
      size_t k = static_cast<size_t>(random.RandDouble() * static_cast<double>(left.size()));
      if (k >= left.size()) k = left.size() - 1;
      r.cardDeck[r.cardsLeft++] = left[k];
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  --r.cardsLeft;
  return r.cardDeck[r.cardsLeft];
}

}  // namespace morvanto
