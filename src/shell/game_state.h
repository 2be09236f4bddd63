// The progress of the current profile and the game-flow tables around it. GameState holds
// the profile's ProgressRecord (loaded when it is created, saved to the preferences at
// every state change) together with run-time tables rebuilt at every creation: the
// catalogue of scenes ("map_menu/visits_new.lua") with the screen indices derived from it,
// the catalogue of minigames ("map_menu/minigames.lua"), the price list the map fills, and
// a few values handed from one screen to the next. The content's main-loop script learns
// through its script functions which screen to open next.
//
// A catalogue entry the record cannot hold is a content error that stops the program at
// load, naming the entry: a visit id of 0 (0 means "none" in the record) or of 96 or more
// (the done bits), more scene screens than the record keeps star bits for, a screen name
// longer than 50 characters, more minigames than minigame slots.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fw/types.h"
#include "shell/progress_record.h"

class TLuaTable;

namespace morvanto {

class GameState {
 public:
  using ProgressRecord = morvanto::ProgressRecord;

  static constexpr const char* kSceneCatalogue = "map_menu/visits_new.lua";
  static constexpr const char* kMinigameCatalogue = "map_menu/minigames.lua";
  static constexpr size_t kPriceCount = 18;
  // Scene screens get indices 1, 2, ...; the record keeps star bits for indices below 32.
  static constexpr uint32_t kMaxScreenIndex = kStarBitScreenLimit - 1;

  struct SceneInfo {
    uint32_t index = 0;        // visit id or minigame index
    std::string name;          // the screen name
    std::string description;   // the display name
    bool hasPosition = false;
    TVec2 iconPosition;
    TVec2 textPosition;
  };
  using PriceList = std::array<int32_t, kPriceCount>;
  using SceneCatalogue = std::map<uint32_t, SceneInfo>;
  using ScreenIndexCatalogue = std::map<uint32_t, std::string>;

  // --- the singleton ---------------------------------------------------------------------
  // Deletes any instance and creates a new one, which loads the current profile's record
  // and both catalogues (saving after each).
  static void Initialize();
  // Deletes the instance without saving.
  static void Deinitialize();
  static GameState* Instance();
  static bool Exists();
  // Binds InitializeGameState and DeinitializeGameState for the whole run.
  static void RegisterLuaFunctions();

  virtual ~GameState();
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  // --- the record ----------------------------------------------------------------------------
  ProgressRecord& Record() { return *mRecord; }
  const ProgressRecord& Record() const { return *mRecord; }
  // How the record was found when this instance loaded it.
  ProgressLoadResult LoadResult() const { return mLoadResult; }
  // Writes the whole record as "game_state" of the current profile; while a SaveBatch
  // is open, once when the last one closes. `background`: the preferences' background
  // writer writes it (the bytes taken now, as safe, the disk not waited for).
  void Save(bool background = false);
  // Saves asked for while one is open are made as one save when the last one closes (none
  // when none was asked for): for steps that save several times in a row, with nothing in
  // between that a player could lose, such as a scene starting. The record in memory is
  // current all along; only its write waits. That save is written in the background, so
  // that the step does not wait for the disk either: a scene starting shows itself while
  // the record reaches the disk, and any later save or read of the file waits for it.
  class SaveBatch {
   public:
    SaveBatch();
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

   private:
    GameState* mState;
  };
  // Back to a new record (level 1), saved.
  void ResetProgress();

  // --- screen records --------------------------------------------------------------------------
  bool FindSceneRecord(ScreenRecord& out, uint32_t key) const;
  bool FindMinigameRecord(ScreenRecord& out, uint32_t key) const;
  // False while no scene is being launched (the current scene key is 0).
  bool FindCurrentSceneRecord(ScreenRecord& out) const;
  // The slot rules of the record; in developer mode a taken-over scene slot is announced
  // by a requester on the top modal window.
  void StoreScreenRecord(const ScreenRecord& record, bool save);
  // Creates a fresh record for the visit (or minigame) unless one is stored. A visit or
  // minigame missing from its catalogue is a content error.
  void OpenSceneRecord(uint32_t visitId);
  void OpenMinigameRecord(uint32_t index);
  int FindCompletedSlot(ScreenArea area) const;

  uint32_t GetCurrentSceneKey() const { return mCurrentSceneKey; }
  void SetCurrentSceneKey(uint32_t key) { mCurrentSceneKey = key; }

  // --- selections (also script functions) ------------------------------------------------------
  // "" clears the selected name; a name of 50 characters or more is fatal.
  void SelectScreen(const std::string& name);
  // The named screen while the named-screen flag is set, else the scene of the selected
  // visit (fatal when the catalogue lacks it), else "".
  std::string SelectedScreen() const;
  void SelectVisitId(unsigned visitId);
  unsigned SelectedVisitId() const;
  void SetExtraVisit(bool named);
  void SelectGameplay(int mode);
  int SelectedGameplay() const;
  void SelectReward(int reward);
  unsigned SelectedReward() const;
  void SelectPausal(int pausal);
  // The selected flat bonus, or price-list entry 0 while none has been selected.
  unsigned SelectedPausal() const;
  bool IsGameComplete() const { return false; }
  unsigned GetCutsceneIndex() const { return mCutsceneIndex; }
  void SetScriptBlock(int block);
  // The player's rank (the record's level).
  unsigned GetPlayerLevel() const { return mRecord->level; }

  // --- stars, visits, tips, locations ------------------------------------------------------------
  // The balance never goes below 0; positive amounts also count into starsEarned.
  void AddStars(int amount);
  int GetStars() const;
  void AddCheats(int amount);
  // Into the first free of the four active visits; nothing when none is free.
  void AddVisit(uint32_t visitId);
  void RemoveVisit(uint32_t visitId);
  std::array<uint32_t, kActiveVisitCount> GetVisits() const;
  bool IsVisitDone(uint32_t visitId) const;
  void MarkVisitDone(uint32_t visitId);
  // Catalogue scenes whose visit is done.
  unsigned CountCompletedScenes() const;
  // The visit a finished scene hands to the next map screen (saved).
  void PutFinishedVisit(uint32_t visitId);
  uint32_t TakeFinishedVisit();
  bool IsTipPending(uint32_t tip) const;
  // Sets the tip's bit and saves.
  void MarkTipShown(uint32_t tip);
  // The map location state of a screen index (0 outside the record's locations).
  int32_t GetScreenState(uint32_t screenIndex) const;
  void SetScreenState(uint32_t screenIndex, int32_t state);
  // The screen index of a scene screen name, or -1.
  int FindScreenIndex(const std::string& name) const;
  // Fatal for an index without a screen.
  std::string GetScreenName(uint32_t screenIndex) const;
  unsigned GetScreenCount() const;

  // --- catalogues -----------------------------------------------------------------------------------
  const SceneCatalogue& GetSceneCatalogue() const { return mSceneCatalogue; }
  const SceneCatalogue& GetMinigameCatalogue() const { return mMinigameCatalogue; }
  const ScreenIndexCatalogue& GetScreenIndexCatalogue() const { return mScreenIndexCatalogue; }
  // Null when the visit (minigame) is not in the catalogue.
  const SceneInfo* FindScene(uint32_t visitId) const;
  const SceneInfo* FindMinigame(uint32_t index) const;

  // --- prices, hand-over, card deck -------------------------------------------------------------------
  // Entry i of the price list; 0 outside it.
  int32_t GetPrice(unsigned i) const;
  // The map's price loader fills the list; entries outside it are ignored.
  void SetPrice(unsigned i, int32_t value);
  // The fee of card test i + 1 (entry i + 1).
  void SetTestPrice(unsigned i, int32_t value);
  const PriceList& GetPriceList() const { return mPrices; }
  // Keeps the higher of the old and the new level unless the new one is below 1.0 or at
  // least 1.0 below the old one.
  void RecordSkipLevel(float level);
  float GetSkipLevel() const { return mSkipLevel; }
  // The next card-test number: deals the shuffled deck from its end, reshuffling the list
  // into it when it is empty. More than 24 numbers, or none, is a content error.
  uint32_t NextCardTest(const std::vector<uint32_t>& tests);

  const std::string& GetRewardPictureName() const { return mRewardPictureName; }
  void SetRewardPictureName(const std::string& name) { mRewardPictureName = name; }
  int GetTipKind() const { return mTipKind; }
  void SetTipKind(int kind) { mTipKind = kind; }

 private:
  GameState();
  void BindScriptFunctions();
  void UnbindScriptFunctions();
  void LoadSceneCatalogue(TLuaTable* table);
  void LoadMinigameCatalogue(TLuaTable* table);
  void ReadScene(TLuaTable* entry);
  void ReadMinigame(TLuaTable* entry);

  std::unique_ptr<ProgressRecord> mRecord;
  ProgressLoadResult mLoadResult = ProgressLoadResult::kNew;
  // The minigame catalogue's indices in the order of its entries: their records are made
  // in that order once the whole catalogue is read.
  std::vector<uint32_t> mMinigameReadOrder;
  uint32_t mCurrentSceneKey = 0;
  float mSkipLevel = 0.0f;
  SceneCatalogue mSceneCatalogue;
  ScreenIndexCatalogue mScreenIndexCatalogue;
  SceneCatalogue mMinigameCatalogue;
  uint32_t mCutsceneIndex = 0;
  PriceList mPrices{};
  std::string mRewardPictureName;
  int mTipKind = 0;
  bool mBound = false;
  int mSaveBatches = 0;     // SaveBatch objects open on this instance
  bool mSaveWaits = false;  // a save was asked for while one was open
};

}  // namespace morvanto
