// Dialogues on a stepped clock: when a line replaces the balloon before it and when both
// stay up, how long silent and voiced lines show, the delay a line waits after the balloon
// before it, interrupting and stopping a dialogue, its speakers' sets, and the dialogue
// text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/time.h"
#include "scene/dialogue_list.h"
#include "shell/extended_sound.h"
#include "shell/sequencer.h"
#include "shell/sound_manager.h"
#include "test_support.h"
#include "toolkit/balloon.h"
#include "toolkit/image.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

constexpr int kStepMs = 10;
constexpr int kLineTime = 1000;
constexpr int kVoiceMs = 2400;

class DialogueListTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    sContent = testsupport::MakeTempDir("dialogues");
    TPlatform::Options o;
    o.headless = true;
    o.contentDir = sContent;
    o.prefsDir = sContent + "/prefs";
    o.stepMs = kStepMs;
    sPlatform = TPlatform::Startup(o);
    ASSERT_NE(sPlatform, nullptr);
    ASSERT_TRUE(sPlatform->SetDisplay(1024, 768, false));
    ExtendedSoundManager::Create();
    testsupport::WriteSquareWav(sContent + "/voice.wav", kVoiceMs);
    for (const char* piece : {"top", "middle", "bottom"})
      testsupport::WriteSolidPng(sContent + "/" + piece + ".png", 0xFF204060, 200, 20);
  }
  static void TearDownTestSuite() {
    ExtendedSoundManager::Destroy();
    TPlatform::Shutdown();
    sPlatform = nullptr;
  }

 protected:
  enum Speaker { kKeeper, kVet, kGuide };

  // Three speakers: the keeper and the guide share slot 0, the vet stands on slot 1.
  // Dialogues: 0 the keeper twice; 1 keeper, vet (after 300 ms), keeper; 2 one voiced
  // line of the keeper; 3 (the last) the vet, then the keeper after 500 ms.
  void SetUp() override {
    clock_.Start();
    top_.reset(new Image("top.png"));
    middle_.reset(new Image("middle.png"));
    bottom_.reset(new Image("bottom.png"));
    list_.reset(new GameScreen::DialogueList("DejaVu Sans", 18, kLineTime, 2000, &clock_,
                                             TColor(1, 1, 1, 1), 435));
    const char* const names[] = {"Keeper", "Vet", "Guide"};
    const uint8_t slots[] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
      persons_.emplace_back(new VisualItemSet(names[i]));
      persons_.back()->SetEnabled(false);
      list_->AddTemplate(top_.get(), middle_.get(), bottom_.get(), persons_.back().get(), names[i],
                         300 + 400 * slots[i], 200, slots[i], true);
    }
    voice_ = ExtendedSound::Create("voice.wav", true, kSoundTypeVoice);
    boost::shared_ptr<ExtendedSound> silent;
    list_->BeginDialogue();
    list_->AddLine("A1", kKeeper, 0, silent);
    list_->AddLine("A2", kKeeper, 0, silent);
    list_->BeginDialogue();
    list_->AddLine("B1", kKeeper, 0, silent);
    list_->AddLine("B2", kVet, 300, silent);
    list_->AddLine("B3", kKeeper, 0, silent);
    list_->BeginDialogue();
    list_->AddLine("V1", kKeeper, 0, voice_);
    list_->BeginDialogue();
    list_->AddLine("C1", kVet, 0, silent);
    list_->AddLine("C2", kKeeper, 500, silent);
  }
  void TearDown() override { list_.reset(); }

  // Runs `ms` of frames, updating the list after each; the answer of the last update.
  bool Run(int ms) {
    bool running = true;
    for (int t = 0; t < ms; t += kStepMs) {
      sPlatform->RunFrame();
      running = list_->Update();
    }
    return running;
  }
  bool HasBalloon(int line) const { return list_->GetLine(size_t(line)).balloon != nullptr; }
  std::vector<bool> PersonsShown() const {
    std::vector<bool> shown;
    for (const auto& person : persons_) shown.push_back(person->IsEnabled());
    return shown;
  }

  TClock clock_;
  std::unique_ptr<Image> top_, middle_, bottom_;
  std::vector<std::unique_ptr<VisualItemSet>> persons_;
  boost::shared_ptr<ExtendedSound> voice_;
  std::unique_ptr<GameScreen::DialogueList> list_;
  static std::string sContent;
  static TPlatform* sPlatform;
};

std::string DialogueListTest::sContent;
TPlatform* DialogueListTest::sPlatform = nullptr;

TEST_F(DialogueListTest, TheDialogueTextNamesEachSpeakerAndJoinsTheLines) {
  EXPECT_EQ(list_->GetDialogueCount(), 4u);
  EXPECT_EQ(list_->GetDialogueText(0), "Keeper: A1<br>Keeper: A2");
  EXPECT_EQ(list_->GetDialogueText(1), "Keeper: B1<br>Vet: B2<br>Keeper: B3");
  EXPECT_EQ(list_->GetDialogueText(3), "Vet: C1<br>Keeper: C2");
  EXPECT_EQ(list_->GetDialogueText(-1), "");
  EXPECT_EQ(list_->GetDialogueText(4), "");
  EXPECT_EQ(list_->LastLineOf(0), 1);
  EXPECT_EQ(list_->LastLineOf(1), 4);
  EXPECT_EQ(list_->LastLineOf(3), 7) << "the last dialogue ends with the last line";
  EXPECT_EQ(list_->LastLineOf(4), -1);
}

TEST_F(DialogueListTest, OneSpeakersNextLineReplacesTheBalloon) {
  list_->Start(0, false);
  EXPECT_EQ(list_->GetCurrentLine(), 0);
  EXPECT_EQ(PersonsShown(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(Run(kLineTime));
  EXPECT_EQ(list_->GetCurrentLine(), 0) << "the line time has just ended";
  Run(kStepMs);
  EXPECT_EQ(list_->GetCurrentLine(), 1);
  EXPECT_EQ(list_->GetPreviousLine(), -1);
  EXPECT_FALSE(HasBalloon(0));
  EXPECT_TRUE(HasBalloon(1));

  // The last line stays as the previous one for a step, then the dialogue ends and its
  // speaker leaves.
  Run(kLineTime);
  Run(kStepMs);
  EXPECT_EQ(list_->GetCurrentLine(), -1);
  EXPECT_EQ(list_->GetPreviousLine(), 1);
  EXPECT_TRUE(Run(2 * kStepMs));
  EXPECT_FALSE(list_->IsRunning());
  EXPECT_FALSE(HasBalloon(1));
  EXPECT_EQ(PersonsShown(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(Run(kStepMs));
}

TEST_F(DialogueListTest, SpeakersOnTwoSlotsKeepBothBalloonsUpAndTheDelayWaitsAfterTheBalloon) {
  list_->Start(1, false);
  // Both speakers are there from the start.
  EXPECT_EQ(PersonsShown(), (std::vector<bool>{true, true, false}));
  // B1 for its line time, then B2's 300 ms.
  Run(kLineTime + 290);
  EXPECT_EQ(list_->GetCurrentLine(), 2);
  Run(kStepMs);
  EXPECT_EQ(list_->GetCurrentLine(), 3);
  EXPECT_EQ(list_->GetPreviousLine(), 2);
  EXPECT_TRUE(HasBalloon(2));
  EXPECT_TRUE(HasBalloon(3));
  EXPECT_TRUE(list_->GetLine(2).balloon->GetShowTimer()->IsFinished());

  // B3 without delay: the oldest balloon goes, the vet's stays beside the keeper's.
  Run(kLineTime);
  Run(kStepMs);
  EXPECT_EQ(list_->GetCurrentLine(), 4);
  EXPECT_EQ(list_->GetPreviousLine(), 3);
  EXPECT_FALSE(HasBalloon(2));
  EXPECT_TRUE(HasBalloon(3));
  EXPECT_TRUE(HasBalloon(4));

  // At the end only the last line stays for its last step.
  Run(kLineTime + kStepMs);
  EXPECT_EQ(list_->GetPreviousLine(), 4);
  EXPECT_FALSE(HasBalloon(3));
  Run(2 * kStepMs);
  EXPECT_FALSE(list_->IsRunning());
}

TEST_F(DialogueListTest, TheLastDialoguesDelayedLineWaitsToo) {
  list_->Start(3, false);
  EXPECT_EQ(list_->GetCurrentLine(), 6);
  Run(kLineTime + 490);
  EXPECT_EQ(list_->GetCurrentLine(), 6);
  EXPECT_TRUE(list_->GetDelayTimer()->IsRunning());
  Run(kStepMs);
  EXPECT_EQ(list_->GetCurrentLine(), 7);
  EXPECT_EQ(list_->GetPreviousLine(), 6) << "the speakers stand on two slots";
}

TEST_F(DialogueListTest, AVoicedLineLastsItsSoundAndNotTheLineTime) {
  list_->Start(2, false);
  const Balloon* balloon = list_->GetLine(5).balloon.get();
  ASSERT_NE(balloon, nullptr);
  EXPECT_TRUE(balloon->IsVoiced());
  Run(kVoiceMs - kStepMs);
  EXPECT_EQ(list_->GetCurrentLine(), 5);
  EXPECT_FALSE(balloon->GetShowTimer()->IsFinished()) << "past the line time, the voice speaks";
  Run(kStepMs);
  EXPECT_TRUE(balloon->GetShowTimer()->IsFinished());
  Run(kStepMs);
  EXPECT_EQ(list_->GetPreviousLine(), 5);
}

TEST_F(DialogueListTest, AStartWhileAnUninterruptibleDialogueRunsDoesNothing) {
  list_->Start(0, false);
  Run(100);
  list_->Start(1, true);
  EXPECT_EQ(list_->GetCurrentDialogue(), 0);
  EXPECT_EQ(list_->GetCurrentLine(), 0);

  // One that may be interrupted gives way, its balloon and speaker with it.
  list_->StopAll();
  list_->Start(2, true);
  EXPECT_EQ(list_->GetCurrentDialogue(), 2);
  list_->Start(1, false);
  EXPECT_EQ(list_->GetCurrentDialogue(), 1);
  EXPECT_EQ(list_->GetCurrentLine(), 2);
  EXPECT_FALSE(HasBalloon(5));
  EXPECT_TRUE(HasBalloon(2));
}

TEST_F(DialogueListTest, StoppingEndsTheDialogueAtOnce) {
  list_->Start(1, false);
  Run(kLineTime + 300);
  ASSERT_EQ(list_->GetCurrentLine(), 3);
  list_->StopAll();
  EXPECT_FALSE(list_->IsRunning());
  EXPECT_EQ(list_->GetCurrentLine(), -1);
  EXPECT_EQ(list_->GetPreviousLine(), -1);
  for (int line = 0; line < int(list_->GetLineCount()); ++line) EXPECT_FALSE(HasBalloon(line));
  EXPECT_EQ(PersonsShown(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(Run(kStepMs));
  // Unknown dialogues begin nothing.
  list_->Start(4, false);
  list_->Start(-1, false);
  EXPECT_FALSE(list_->IsRunning());
}

TEST_F(DialogueListTest, ASpeakerOfTheSameSlotTakesTheOthersPlace) {
  // A dialogue of the keeper and the guide, who share slot 0.
  list_->BeginDialogue();
  list_->AddLine("G1", kKeeper, 0, boost::shared_ptr<ExtendedSound>());
  list_->AddLine("G2", kGuide, 0, boost::shared_ptr<ExtendedSound>());
  list_->Start(4, false);
  EXPECT_EQ(PersonsShown(), (std::vector<bool>{true, false, false}));
  Run(kLineTime + kStepMs);
  EXPECT_EQ(list_->GetCurrentLine(), 9);
  EXPECT_EQ(list_->GetPreviousLine(), -1);
  EXPECT_FALSE(HasBalloon(8));
  EXPECT_EQ(PersonsShown(), (std::vector<bool>{false, false, true}));
}

}  // namespace
}  // namespace morvanto
