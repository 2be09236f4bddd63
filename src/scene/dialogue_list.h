// Dialogues of a scripted screen: numbered conversations whose lines appear one by one as
// speech balloons next to the speaking character, with an optional voice-over. The list
// holds the speakers' templates (where a speaker's balloon stands, which pictures frame
// it, which set shows the speaker), every line of every dialogue, and what is playing:
// the current line and the one before it are shown at once, a silent line stays for the
// list's line time, a voiced one for its voice, and a line may ask to be held back by a
// delay after the balloon before it has ended.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/types.h"
#include "scene/game_screen.h"

class TClock;

namespace morvanto {

class Balloon;
class ExtendedSound;
class Image;
class Sequencer;
class VisualItemSet;

// One speaker: the balloon's three pieces (current images of scene sets, not owned), the
// set that shows the speaker (may be null), the name the dialogue text gives the speaker,
// where the balloon is anchored and on which slot it stands (lines of one slot replace
// each other's balloon), and whether the anchor is the balloon's top edge.
struct GameScreen::DialogueTemplate {
  Image* top = nullptr;
  Image* middle = nullptr;
  Image* bottom = nullptr;
  VisualItemSet* person = nullptr;
  std::string name;
  TPoint position;
  uint8_t slot = 0;
  bool anchorIsTop = true;
};

// One line: its localized text, its voice (may be empty), the balloon while it is shown,
// its speaker, and the time it waits after the balloon before it.
struct GameScreen::DialogueLine {
  DialogueLine();
  ~DialogueLine();
  std::string text;
  boost::shared_ptr<ExtendedSound> voice;
  std::unique_ptr<Balloon> balloon;
  const DialogueTemplate* speaker = nullptr;
  int delay = 0;
};

class GameScreen::DialogueList {
 public:
  // The end alpha and the text offset of the balloons of every dialogue.
  static constexpr float kBalloonEndAlpha = 0.35f;
  static constexpr int kBalloonExtraHeight = -22;

  DialogueList(const std::string& font, int fontSize, int lineTime, int fadeTime, TClock* clock,
               const TColor& color, int textWidth);
  virtual ~DialogueList();
  DialogueList(const DialogueList&) = delete;
  DialogueList& operator=(const DialogueList&) = delete;

  // ---- the content ----------------------------------------------------------------------------
  void AddTemplate(Image* top, Image* middle, Image* bottom, VisualItemSet* person,
                   const std::string& name, int x, int y, uint8_t slot, bool anchorIsTop);
  // Begins the next dialogue: the lines added from now on are its lines.
  void BeginDialogue();
  // A line of the last dialogue begun; `speaker` must index a template.
  void AddLine(const std::string& text, size_t speaker, int delay,
               const boost::shared_ptr<ExtendedSound>& voice);
  size_t GetTemplateCount() const { return mTemplates.size(); }
  size_t GetDialogueCount() const { return mFirstLines.size(); }
  size_t GetLineCount() const { return mLines.size(); }
  const DialogueTemplate& GetTemplate(size_t index) const { return *mTemplates[index]; }
  const DialogueLine& GetLine(size_t index) const { return *mLines[index]; }

  // ---- playing --------------------------------------------------------------------------------
  // How long a silent line is shown, for the lines shown from now on.
  void SetDefaultLineTime(int ms) { mLineTime = ms; }
  int GetDefaultLineTime() const { return mLineTime; }
  // Begins dialogue `dialogue` (0 is the first of the table). While a dialogue runs that
  // may not be interrupted nothing happens; one that may is stopped first. A dialogue that
  // does not exist begins nothing.
  void Start(int dialogue, bool interruptible);
  // Ends the running dialogue at once: its voice stops and its balloons go.
  void StopAll();
  // One frame: the balloons, the delay, the next line; answers whether a dialogue runs.
  bool Update();
  // The current line's balloon, then the previous line's.
  void Draw();

  bool IsRunning() const { return mCurrentDialogue >= 0; }
  int GetCurrentDialogue() const { return mCurrentDialogue; }
  int GetCurrentLine() const { return mCurrentLine; }
  int GetPreviousLine() const { return mPreviousLine; }
  const boost::shared_ptr<Sequencer>& GetDelayTimer() const { return mDelayTimer; }

  // The whole text of a dialogue: each line as its speaker's name, ": " and its text, the
  // lines joined by "<br>"; "" for a dialogue that does not exist.
  std::string GetDialogueText(int dialogue) const;
  // The index of the dialogue's last line (-1 for a dialogue that does not exist).
  int LastLineOf(int dialogue) const;
  int FirstLineOf(int dialogue) const;

 private:
  // Begins dialogue `dialogue`, or with a negative one moves to the next line.
  void Advance(int dialogue);
  void ShowLine(int line);
  void DeleteBalloon(int line);
  void FinishShowTime(int line);
  // Disables every speaker's set.
  void HidePersons();
  bool IsLine(int line) const { return line >= 0 && size_t(line) < mLines.size(); }
  const DialogueTemplate* SpeakerOf(int line) const { return mLines[size_t(line)]->speaker; }

  std::vector<std::unique_ptr<DialogueLine>> mLines;
  std::vector<std::unique_ptr<DialogueTemplate>> mTemplates;
  std::vector<uint32_t> mFirstLines;
  std::string mFont;
  int mFontSize;
  int mLineTime;
  int mFadeTime;
  TClock* mClock;
  TColor mColor;
  int mTextWidth;
  int mCurrentLine = -1;
  int mPreviousLine = -1;
  int mCurrentDialogue = -1;
  bool mInterruptible = false;
  boost::shared_ptr<Sequencer> mDelayTimer;
};

}  // namespace morvanto
