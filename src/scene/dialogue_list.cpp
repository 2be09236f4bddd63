#include "scene/dialogue_list.h"

#include "shell/extended_sound.h"
#include "shell/sequencer.h"
#include "toolkit/balloon.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// The delay timer before any line has asked for a delay.
constexpr uint32_t kDefaultDelayMs = 1000;
// A voiced balloon takes its time from its voice; this stands in for the line time.
constexpr int kVoicedShowMs = 1;

}  // namespace

GameScreen::DialogueLine::DialogueLine() = default;
GameScreen::DialogueLine::~DialogueLine() = default;

GameScreen::DialogueList::DialogueList(const std::string& font, int fontSize, int lineTime,
                                       int fadeTime, TClock* clock, const TColor& color,
                                       int textWidth)
    : mFont(font),
      mFontSize(fontSize),
      mLineTime(lineTime),
      mFadeTime(fadeTime),
      mClock(clock),
      mColor(color),
      mTextWidth(textWidth),
      mDelayTimer(CreateBasicSequencer(kDefaultDelayMs, 0, clock, true, true)) {}

GameScreen::DialogueList::~DialogueList() {
  // The balloons go first: they stop their voices.
  for (auto& line : mLines) line->balloon.reset();
  mLines.clear();
  mTemplates.clear();
  mDelayTimer.reset();
}

void GameScreen::DialogueList::AddTemplate(Image* top, Image* middle, Image* bottom,
                                           VisualItemSet* person, const std::string& name, int x,
                                           int y, uint8_t slot, bool anchorIsTop) {
  std::unique_ptr<DialogueTemplate> speaker(new DialogueTemplate());
  speaker->top = top;
  speaker->middle = middle;
  speaker->bottom = bottom;
  speaker->person = person;
  speaker->name = name;
  speaker->position = TPoint(x, y);
  speaker->slot = slot;
  speaker->anchorIsTop = anchorIsTop;
  mTemplates.push_back(std::move(speaker));
}

void GameScreen::DialogueList::BeginDialogue() { mFirstLines.push_back(uint32_t(mLines.size())); }

void GameScreen::DialogueList::AddLine(const std::string& text, size_t speaker, int delay,
                                       const boost::shared_ptr<ExtendedSound>& voice) {
  std::unique_ptr<DialogueLine> line(new DialogueLine());
  line->text = text;
  line->speaker = speaker < mTemplates.size() ? mTemplates[speaker].get() : nullptr;
  line->delay = delay;
  line->voice = voice;
  mLines.push_back(std::move(line));
}

int GameScreen::DialogueList::FirstLineOf(int dialogue) const {
  if (dialogue < 0 || size_t(dialogue) >= mFirstLines.size()) return -1;
  return int(mFirstLines[size_t(dialogue)]);
}

int GameScreen::DialogueList::LastLineOf(int dialogue) const {
  if (dialogue < 0 || size_t(dialogue) >= mFirstLines.size()) return -1;
  if (size_t(dialogue) + 1 < mFirstLines.size()) return int(mFirstLines[size_t(dialogue) + 1]) - 1;
  return int(mLines.size()) - 1;
}

std::string GameScreen::DialogueList::GetDialogueText(int dialogue) const {
  std::string text;
  const int first = FirstLineOf(dialogue);
  if (first < 0) return text;
  for (int i = first; i <= LastLineOf(dialogue); ++i) {
    if (i > first) text += "<br>";
    const DialogueLine& line = *mLines[size_t(i)];
    if (line.speaker != nullptr) text += line.speaker->name;
    text += ": " + line.text;
  }
  return text;
}

void GameScreen::DialogueList::Start(int dialogue, bool interruptible) {
  if (IsRunning()) {
    if (!mInterruptible) return;
    StopAll();
  }
  // An unknown or empty dialogue has nothing to show.
  const int first = FirstLineOf(dialogue);
  if (first < 0 || first > LastLineOf(dialogue)) return;
  mInterruptible = interruptible;
  Advance(dialogue);
}

void GameScreen::DialogueList::StopAll() {
  if (!IsRunning()) return;
  if (IsLine(mCurrentLine))
    if (Balloon* balloon = mLines[size_t(mCurrentLine)]->balloon.get()) balloon->StopVoice();
  DeleteBalloon(mCurrentLine);
  DeleteBalloon(mPreviousLine);
  mCurrentLine = mPreviousLine = mCurrentDialogue = -1;
  mDelayTimer->Restart();
  mDelayTimer->Pause();
  // Speakers of a dialogue that no longer runs leave with it, as they do at its end.
  HidePersons();
}

void GameScreen::DialogueList::Advance(int dialogue) {
  mDelayTimer->Restart();
  mDelayTimer->Pause();

  if (dialogue >= 0) {
    // Every speaker of the dialogue who stands on another slot than the first speaker is
    // there from the start, and so is the first speaker.
    const int first = FirstLineOf(dialogue);
    const uint8_t slot = SpeakerOf(first)->slot;
    for (int i = first; i <= LastLineOf(dialogue); ++i)
      if (SpeakerOf(i)->slot != slot && SpeakerOf(i)->person) SpeakerOf(i)->person->SetEnabled(true);
    if (SpeakerOf(first)->person) SpeakerOf(first)->person->SetEnabled(true);
    ShowLine(first);
    mCurrentDialogue = dialogue;
    mCurrentLine = first;
    return;
  }

  if (!IsRunning()) return;
  if (mCurrentLine < 0) {
    // The last line's time is over: the dialogue has ended.
    DeleteBalloon(mPreviousLine);
    mPreviousLine = -1;
    mCurrentDialogue = -1;
    return;
  }
  if (mPreviousLine >= 0 && SpeakerOf(mPreviousLine) == SpeakerOf(mCurrentLine)) {
    DeleteBalloon(mPreviousLine);
    mPreviousLine = -1;
  }
  if (mCurrentLine == LastLineOf(mCurrentDialogue)) {
    // The last line stays up as the previous one until the next step ends the dialogue;
    // only the current and the previous balloon are shown, so an older one goes now.
    if (mPreviousLine >= 0) DeleteBalloon(mPreviousLine);
    mPreviousLine = mCurrentLine;
    FinishShowTime(mPreviousLine);
    mCurrentLine = -1;
    return;
  }

  const int next = mCurrentLine + 1;
  const DialogueTemplate* current = SpeakerOf(mCurrentLine);
  const DialogueTemplate* following = SpeakerOf(next);
  const bool replaced = current->slot == following->slot;
  if (replaced) {
    // The next line takes the balloon's place (and, for another speaker on that slot, the
    // speaker's).
    DeleteBalloon(mCurrentLine);
    if (current->person) {
      current->person->SetEnabled(false);
      if (following->person) following->person->SetEnabled(true);
    }
  }
  ShowLine(next);
  if (FirstLineOf(mCurrentDialogue) < mCurrentLine) DeleteBalloon(mPreviousLine);
  mPreviousLine = replaced ? -1 : mCurrentLine;
  if (mPreviousLine >= 0) FinishShowTime(mPreviousLine);
  mCurrentLine = next;
}

void GameScreen::DialogueList::ShowLine(int index) {
  DialogueLine& line = *mLines[size_t(index)];
  const DialogueTemplate& speaker = *line.speaker;
  boost::shared_ptr<ExtendedSoundInstance> voice;
  if (line.voice) voice = line.voice->Play(false, 1.0f, 0, 0, 0);
  line.balloon.reset(new Balloon(speaker.position, speaker.anchorIsTop, line.text, voice,
                                 voice ? kVoicedShowMs : mLineTime, mFadeTime, mClock, speaker.top,
                                 speaker.middle, speaker.bottom, mFont, mFontSize, mColor,
                                 mTextWidth, kBalloonEndAlpha, kBalloonExtraHeight));
}

void GameScreen::DialogueList::DeleteBalloon(int line) {
  if (IsLine(line)) mLines[size_t(line)]->balloon.reset();
}

void GameScreen::DialogueList::FinishShowTime(int line) {
  if (!IsLine(line)) return;
  if (Balloon* balloon = mLines[size_t(line)]->balloon.get()) balloon->GetShowTimer()->Finish();
}

bool GameScreen::DialogueList::Update() {
  if (!IsRunning()) return false;
  if (IsLine(mPreviousLine))
    if (Balloon* balloon = mLines[size_t(mPreviousLine)]->balloon.get()) balloon->Update();
  if (IsLine(mCurrentLine))
    if (Balloon* balloon = mLines[size_t(mCurrentLine)]->balloon.get())
      if (balloon->Update()) return true;

  mDelayTimer->Update();
  if (mDelayTimer->IsFinished()) {
    Advance(-1);
    if (!IsRunning()) HidePersons();
    return true;
  }
  if (!mDelayTimer->IsPaused()) return true;

  // The balloon has just ended: the next line waits for its delay, if it has one.
  const int next = mCurrentLine + 1;
  if (mCurrentLine >= 0 && mCurrentLine != LastLineOf(mCurrentDialogue) &&
      mLines[size_t(next)]->delay > 0)
    mDelayTimer = CreateBasicSequencer(uint32_t(mLines[size_t(next)]->delay), 0, mClock, true, false);
  else
    mDelayTimer->Finish();
  return true;
}

void GameScreen::DialogueList::Draw() {
  for (int line : {mCurrentLine, mPreviousLine})
    if (IsLine(line))
      if (Balloon* balloon = mLines[size_t(line)]->balloon.get()) balloon->Draw();
}

void GameScreen::DialogueList::HidePersons() {
  for (const auto& speaker : mTemplates)
    if (speaker->person) speaker->person->SetEnabled(false);
}

}  // namespace morvanto
