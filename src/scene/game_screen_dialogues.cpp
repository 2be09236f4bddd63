// The scene's dialogues: reading the speakers and the dialogues of a scripted screen into
// its dialogue list, and resuming the dialogue a record names.
#include "scene/game_screen.h"

#include <cstdio>
#include <memory>

#include "fw/debug.h"
#include "fw/file.h"
#include "fw/script.h"
#include "scene/dialogue_list.h"
#include "shell/extended_sound.h"
#include "shell/fatal.h"
#include "shell/table_readers.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr const char* kMalformedEntry = "Malformed dialogue_templates table entry";
constexpr const char* kVoiceDirectory = "sounds/scenes/vo/";

// The current image of a balloon piece's scene set, which is only a picture source: the set
// itself is not shown.
Image* BalloonPiece(VisualItemManager& scene, const std::string& name) {
  // The set is used without a null test, so a balloon piece has to name a set of the scene,
  // whereas a missing person is tolerated.
  VisualItemSet* set = scene.GetSet(name);
  set->SetEnabled(false);
  return VisualItemSet::GetCurrentImageChecked(set);
}

}  // namespace

// Has to run before LoadDialogues, which checks each line's speaker number against the templates
// added here. A null table counts as empty and adds none.
void GameScreen::LoadDialogueTemplates(TLuaTable* table) {
  FatalIf(!mDialogues, "Dialogue templates need a dialogue list");
  const int count = table ? table->GetSize() : 0;
  for (int i = 1; i <= count; ++i) {
    // The wrapper for each entry is owned here and freed at the end of its round, so only copied
    // strings, numbers and set pointers outlive it.
    std::unique_ptr<TLuaTable> entry(table->GetTable(i));
    FatalIf(!entry, "%s", kMalformedEntry);
    const std::string edge = entry->GetString("edge");
    Image* top = BalloonPiece(*mSceneItems, entry->GetString("top"));
    Image* middle = BalloonPiece(*mSceneItems, entry->GetString("middle"));
    Image* bottom = BalloonPiece(*mSceneItems, entry->GetString("bottom"));
    // A scripted screen has no HUD of its own: the speaker may stand in the scene.
    const std::string personName = entry->GetString("person");
    VisualItemSet* person = nullptr;
    if (!personName.empty()) {
      // The HUD is searched first, so it wins when both managers have a set of this name. If
      // neither has one, the template is added with a null person.
      person = mHudItems->GetSet(personName, true);
      if (person == nullptr) person = mSceneItems->GetSet(personName, true);
    }
    if (person != nullptr) {
      person->SetEnabled(false);
      person->SetSelectable(false);
    }
    const double slot = entry->GetNumber("slot", 0);
    // Only the low byte of the slot is kept: 256 becomes 0 and -1 becomes 255. Any edge other than
    // "bottom", even an empty one, passes true.
    mDialogues->AddTemplate(top, middle, bottom, person, entry->GetString("name"),
                            TruncToInt(entry->GetNumber("pos_x", 0)),
                            TruncToInt(entry->GetNumber("pos_y", 0)),
                            uint8_t(TruncToInt(slot) & 0xff), edge != "bottom");
  }
}

void GameScreen::LoadDialogues(TLuaTable* table) {
  FatalIf(!mDialogues, "Dialogues need a dialogue list");
  const int count = table ? table->GetSize() : 0;
  for (int d = 1; d <= count; ++d) {
    std::unique_ptr<TLuaTable> dialogue(table->GetTable(d));
    FatalIf(!dialogue, "%s", kMalformedEntry);
    const int lines = dialogue->GetSize();
    // Checked before BeginDialogue, so a dialogue without lines stops the load instead of entering
    // the list.
    FatalIf(lines == 0, "Dialogue %d has no lines", d);
    // AddLine takes no dialogue number, so this call must come before the lines of its dialogue.
    mDialogues->BeginDialogue();
    for (int l = 1; l <= lines; ++l) {
      std::unique_ptr<TLuaTable> line(dialogue->GetTable(l));
      FatalIf(!line, "%s", kMalformedEntry);
      const std::string id = line->GetString("string_id");
      const std::string voiceover = line->GetString("voiceover");
      const int delay = TruncToInt(line->GetNumber("delay", 0));
      // "type" counts the speakers from 0, in the order of "dialogue_templates".
      const int speaker = TruncToInt(line->GetNumber("type", 0));
      // With three templates the valid types are 0 to 2.
      FatalIf(speaker < 0 || size_t(speaker) >= mDialogues->GetTemplateCount(),
              "Line %d of dialogue %d has type %d, but dialogue_templates has %u speakers", l, d,
              speaker, unsigned(mDialogues->GetTemplateCount()));
      // Stays null when the line names no voice-over or its file is missing; the line is added
      // either way.
      boost::shared_ptr<ExtendedSound> voice;
      if (!voiceover.empty()) {
        const std::string path = kVoiceDirectory + mScreenName + "/" + voiceover;
        if (TFile::Exists(path))
          voice = ExtendedSound::Create(path, true, kSoundTypeVoice);
        else
          WriteDbg("Voice-over '%s' not found: the line is shown for the line time", path.c_str());
      }
      mDialogues->AddLine(GetScreenText(id), size_t(speaker), delay, voice);
    }
  }
}

// The record counts dialogues from 1 and Start from 0, leaving 0 and below to mean none. With
// three dialogues, 3 starts index 2, while 4 is logged and ignored.
void GameScreen::ResumeDialogue() {
  const int32_t number = mRecord.dialogueToResume;
  if (number <= 0) return;
  if (!mDialogues || size_t(number) > mDialogues->GetDialogueCount()) {
    WriteDbg("Dialogue %d to resume is not one of this screen's: none resumed", int(number));
    return;
  }
  mDialogues->Start(number - 1, false);
}

}  // namespace morvanto
