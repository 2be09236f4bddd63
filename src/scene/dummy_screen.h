// A scene screen without gameplay (window type "DummyScreen"), for two kinds of screens the
// main-loop script opens:
//  - a cutscene, named "intro", "outro" or containing "intermezzo": after the opening
//    fade an avatar walks, a message box opens at half its walk, the screen fades to black
//    and returns to the main loop. The outro starts the game anew: the progress is reset
//    and the map opens on its main menu again;
//  - a scripted screen ("scripted_screen" true): numbered blocks of a scene script run
//    one after another, each after the last one's time, on a click or on a key. A block
//    shows, hides, enables and disables sets, plays sounds, starts a dialogue, offers a
//    set that skips to the next ending or replays the script, and finally names the screen
//    the main loop opens next.
// It has its own loading (the scene's Init is not run: no HUD, tips or help picture), frame,
// drawing and input.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene/game_screen.h"

namespace morvanto {

class DummyScreen : public GameScreen {
  FW_DECLARE_WINDOW(DummyScreen)
 public:
  // One entry of "scene_script". The dialogue is counted from 1 in the order of
  // "dialogues" (0: none).
  struct ScriptBlock {
    uint32_t number = 0;
    uint32_t time = 0;
    VisualItemSetList show, hide, disable, enable;
    std::vector<std::string> sounds;
    int dialogue = 0;
    std::string showEnd;
    VisualItemSet* skip = nullptr;
    VisualItemSet* replay = nullptr;
  };

  // The kinds of screen the name makes.
  enum Cutscene { kNoCutscene, kIntro, kOutro, kIntermezzo };
  static Cutscene CutsceneOf(const std::string& screenName);
  // How long the lines of a dialogue show, from the length of its whole text.
  static int DialogueLineTime(size_t characters);

  static TWindow* Create() { return Factory(); }

  DummyScreen();
  ~DummyScreen() override;

  void Init(TWindowStyle& style) override;
  bool OnTaskAnimate() override;
  void Draw() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnKeyDown(uint32_t key, uint32_t modifiers) override;
  bool OnEscape(int key) override;
  void AnimateExtra() override;

  // ---- the scene script ----------------------------------------------------------------------
  void LoadSceneScript(TLuaTable* table);
  void LoadScriptBlock(TLuaTable* entry);
  // Runs the block whose number is the current block (none: nothing) and moves on to the
  // next number.
  void RunScriptBlock();
  // The first block from the current one on that names a screen to go to becomes current
  // (none: the current block stays).
  void SkipToNextEndBlock();

  bool IsScripted() const { return mScripted; }
  Cutscene GetCutscene() const { return mCutscene; }
  int GetCurrentBlock() const { return mCurrentBlock; }
  const std::vector<std::unique_ptr<ScriptBlock>>& GetScriptBlocks() const { return mBlocks; }
  const boost::shared_ptr<Sequencer>& GetBlockTimer() const { return mBlockTimer; }
  const boost::shared_ptr<Sequencer>& GetStartTimer() const { return mStartTimer; }
  const VisualItemSetList& GetSkipSets() const { return mSkipSets; }
  const VisualItemSetList& GetReplaySets() const { return mReplaySets; }

 private:
  // The cutscene's avatar and the character beside it, with their movements.
  void LoadCutsceneAvatars(const TWindowStyle& style, const std::string& directory);
  // Every block's dialogue must be one of the screen's.
  void CheckBlockDialogues() const;
  // The cutscene's steps: the message box at half the avatar's walk, the fade to black,
  // the end.
  void RunCutscene();
  // A short fade to black, then back to the main loop.
  void LeaveWithFade(uint32_t ms);
  static bool HitsAny(const VisualItemSetList& sets, const TPoint& point);

  bool mScripted = false;
  Cutscene mCutscene = kNoCutscene;
  std::vector<std::unique_ptr<ScriptBlock>> mBlocks;
  int mCurrentBlock = 0;
  boost::shared_ptr<Sequencer> mBlockTimer;
  VisualItemSetList mReplaySets;
  VisualItemSetList mSkipSets;
  // The fade-in each shown set was given.
  std::map<VisualItemSet*, boost::shared_ptr<KeyedAnimation>> mShowFades;
  boost::shared_ptr<Sequencer> mStartTimer;
  // A quit was taken over: the screen has left and posts the quit once it is gone.
  bool mQuitting = false;
  // The cutscene has ended and the screen is on its way out.
  bool mLeft = false;
};

}  // namespace morvanto
