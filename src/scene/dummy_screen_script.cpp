// The scripted screen's scene script: reading its blocks and running them.
#include "scene/dummy_screen.h"

#include <memory>

#include "fw/windowmanager.h"
#include "scene/dialogue_list.h"
#include "shell/fatal.h"
#include "shell/script_binding.h"
#include "shell/sequencer.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/table_readers.h"
#include "toolkit/effect_list.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/movement_effects.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// A dialogue of up to 40 characters shows each line 4 s; every further character adds
// 70 ms. A block with a dialogue lasts at least its line time and half a second.
constexpr int kShortDialogue = 40;
constexpr int kBaseLineTime = 4000;
constexpr int kLineTimePerCharacter = 70;
constexpr uint32_t kDialogueBlockMargin = 500;
constexpr uint32_t kShowFadeMs = 500;
constexpr uint32_t kEndFadeMs = 800;
constexpr const char* kTargetGlobal = "main_loop_target_mode";

// The characters of a UTF-8 text (its bytes that do not continue a character).
size_t CountCharacters(const std::string& text) {
  size_t count = 0;
  // The two bytes C3 A9 of one accented letter count once: C3 masked with C0 gives C0 and is
  // counted, A9 gives 80 and is passed over.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

// A text of 100 characters gives 4000 + 70 * 60 = 8200 ms. The early return also guards the
// subtraction, which is unsigned and would wrap for a text shorter than 40.
int DummyScreen::DialogueLineTime(size_t characters) {
  if (characters <= size_t(kShortDialogue)) return kBaseLineTime;
  return kBaseLineTime + kLineTimePerCharacter * int(characters - kShortDialogue);
}

void DummyScreen::LoadSceneScript(TLuaTable* table) {
  ForEachTableEntry(table, this, &DummyScreen::LoadScriptBlock);
}

// The number and the time stand in the entry itself, everything else in the tables nested in it.
// Over several of these the set lists and the sounds add up, while the ending, the dialogue, the
// skip set and the replay set keep the last value given.
void DummyScreen::LoadScriptBlock(TLuaTable* entry) {
  std::unique_ptr<ScriptBlock> block(new ScriptBlock());
  block->number = ReadUnsigned(entry, "blocknumber", 0);
  // Equal numbers are refused as well, so a number finds at most one block. Gaps pass, but the
  // counter rises by one: with blocks 1, 2 and 4 nothing runs after block 2 until a skip or a
  // replay moves it.
  FatalIf(!mBlocks.empty() && mBlocks.back()->number >= block->number,
          "the numberrs in the scene script do not form an increasing sequence");
  block->time = ReadUnsigned(entry, "time_diff", 0);

  VisualItemManager& scene = *mSceneItems;
  ForEachTableEntry(entry, [&](TLuaTable* action) {
    const struct {
      const char* key;
      VisualItemSetList* list;
    } lists[] = {{"show_item", &block->show},
                 {"hide_item", &block->hide},
                 {"disable_item", &block->disable},
                 {"enable_item", &block->enable}};
    for (const auto& l : lists)
      if (action->HasKey(l.key)) l.list->push_back(scene.GetSet(action->GetString(l.key)));
    if (action->HasKey("play_sound")) block->sounds.push_back(action->GetString("play_sound"));
    const std::string end = action->GetString("show_end");
    if (!end.empty()) block->showEnd = end;
    const int dialogue = TruncToInt(action->GetNumber("show_dialogue", 0));
    if (dialogue != 0) block->dialogue = dialogue;
    if (action->HasKey("skip_item")) block->skip = scene.GetSet(action->GetString("skip_item"));
    if (action->HasKey("replay_item"))
      block->replay = scene.GetSet(action->GetString("replay_item"));
  });
  mBlocks.push_back(std::move(block));
}

// Zero means no dialogue and passes; with three dialogues 3 is the highest number accepted. The
// negative test comes first because the cast would turn a negative number into a huge one.
void DummyScreen::CheckBlockDialogues() const {
  const size_t count = mDialogues ? mDialogues->GetDialogueCount() : 0;
  for (const auto& block : mBlocks)
    FatalIf(block->dialogue < 0 || size_t(block->dialogue) > count,
            "Block %u of the scene script shows dialogue %d, but the screen has %u dialogues "
            "(numbered from 1)",
            unsigned(block->number), block->dialogue, unsigned(count));
}

void DummyScreen::RunScriptBlock() {
  ScriptBlock* block = nullptr;
  for (const auto& b : mBlocks)
    if (int64_t(b->number) == int64_t(mCurrentBlock)) block = b.get();
  // Leaving here keeps the counter and the timer as they are, so after the last block a further
  // click, key or finished timer changes nothing.
  if (block == nullptr) return;
  TClock* clock = ModalClock();

  // A set that is already enabled is passed over, so neither its fade nor its movement starts
  // again. The four lists run in a fixed order: a set both shown and hidden by one block ends
  // hidden, one both disabled and enabled ends enabled.
  for (VisualItemSet* set : block->show) {
    if (set->IsEnabled()) continue;
    set->SetEnabled(true);
    // A set shown again fades in with the fade it got the first time.
    boost::shared_ptr<KeyedAnimation>& fade = mShowFades[set];
    // The fade is added to the set once and kept in mShowFades; adding a new one at each showing
    // would pile up animations on the set.
    if (!fade) {
      fade = CreateFadeInAnimation(kShowFadeMs, clock);
      set->AddTransparencyAnimation(fade);
    } else if (fade->GetSequencer()) {
      fade->GetSequencer()->Restart();
    }
    if (boost::shared_ptr<KeyedAnimation> move = set->GetPositionAnimation())
      if (move->GetSequencer()) move->GetSequencer()->Restart();
  }
  for (VisualItemSet* set : block->hide) {
    set->SetEnabledFaded(false);
    set->SetSelectable(false);
  }
  for (VisualItemSet* set : block->disable) {
    set->SetEnabled(false);
    set->FinishAllAnimations();
  }
  for (VisualItemSet* set : block->enable) {
    set->SetEnabled(true);
    set->RestartAllAnimations();
  }

  if (block->dialogue != 0 && mDialogues) {
    // Dialogues are started here as not interruptible, and Start does nothing while such a one
    // runs, so the old one has to be stopped first.
    mDialogues->StopAll();
    // The script counts dialogues from 1, the list from 0. The text measured next includes the
    // speakers' names and the "<br>" between lines, so they lengthen the line time too.
    const int dialogue = block->dialogue - 1;
    const int lineTime =
        DialogueLineTime(CountCharacters(mDialogues->GetDialogueText(dialogue)));
    mDialogues->SetDefaultLineTime(lineTime);
    // With a line time of 8200 a block time of 5000 becomes 8700, while 8300 stays. The new time
    // is stored in the block, so a replay finds it already raised.
    if (block->time < uint32_t(lineTime)) block->time = uint32_t(lineTime) + kDialogueBlockMargin;
    mDialogues->Start(dialogue, false);
    mRecord.dialogueToResume = block->dialogue;
  }

  for (const std::string& sound : block->sounds) PlayFromDatabase(sound, false, 1.0f, 0, 0);

  if (!block->showEnd.empty()) {
    // When the fade ends it sets mLeave, and OnTaskAnimate then quits to the main loop. The target
    // is written right away, so it is in place long before that.
    mEffects->Add(new BlackOut(kEndFadeMs, clock, false, false, &mLeave, ""));
    SetCursorVisible(false);
    // The target is content: it becomes the global as it stands, never code.
    if (TWindowManager* wm = TWindowManager::GetInstance())
      if (TScript* script = wm->GetScript()) SetGlobalString(script, kTargetGlobal, block->showEnd);
  }

  // Skip and replay come after the ending because that hides the cursor, and a block that offers a
  // set to click needs it visible again.
  if (block->skip != nullptr) {
    block->skip->SetSelectable(true);
    mSkipSets.push_back(block->skip);
    SetCursorVisible(true);
  }
  if (block->replay != nullptr) {
    block->replay->SetSelectable(true);
    mReplaySets.push_back(block->replay);
    SetCursorVisible(true);
  }

  // A new timer replaces the old one, so a block brought on early by a click or a key still gets
  // its full time.
  mBlockTimer = CreateBasicSequencer(block->time, 0, clock, true, false);
  // The counter already names the next block while this one is showing; SkipToNextEndBlock and the
  // timer's next run both start from there.
  ++mCurrentBlock;
}

// If blocks 3 and 6 of 1 to 6 have endings, a skip during block 3 starts at 4 and makes 6 current.
// Blocks 4 and 5 never run, so their sets stay untouched; OnMouseDown runs the block found. If no
// block has the current number, the search never begins.
void DummyScreen::SkipToNextEndBlock() {
  bool from = false;
  for (const auto& block : mBlocks) {
    if (int64_t(block->number) == int64_t(mCurrentBlock)) from = true;
    if (from && !block->showEnd.empty()) {
      mCurrentBlock = int(block->number);
      return;
    }
  }
}

}  // namespace morvanto
