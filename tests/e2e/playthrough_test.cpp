// The whole sample game played as a new player plays it: a chain of input scripts
// (tests/e2e/playthrough/<stage>.txt) run one after another on one preferences folder,
// the game restarted between them. After each stage the driver checks what the stage
// must have left: the debug log's lines, the stored progress record (stars, rank, visits
// done, screen records) against the values the game's rules give, the frames of the
// script's `shot NAME` lines against their golden frames (tests/e2e/golden/NAME.png), and
// the stage's sound or silence in its --audio-out mix. The first stage that fails stops
// the chain (the later ones would start from the wrong progress), and every failure
// names its stage and the field, checkpoint or stretch of sound that is wrong.
//
// Run it alone from build-test/: `ctest -R Playthrough --output-on-failure`, or
// `tests/e2e_playthrough_test --gtest_filter=Playthrough.*`; MORVANTO_KEEP_TEST_DIRS=1
// keeps every stage's folder (log, frames, mix, preferences) for a look. To work on one
// stage: MORVANTO_PLAYTHROUGH_KEEP=DIR keeps the preferences after each stage in
// DIR/after-<stage>, and with MORVANTO_PLAYTHROUGH_FROM=<stage> as well the chain starts at
// that stage on the preferences kept after the one before it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fw/prefs.h"
#include "game_run.h"
#include "golden_frames.h"
#include "shell/progress_record.h"
#include "sound_check.h"
#include "test_support.h"

namespace {

using morvanto::ProgressRecord;
using morvanto::ScreenRecord;

// ---------------------------------------------------------------------------------------
// What a stage checks.

// One value of the stored progress record, named so that a failure says which.
struct RecordField {
  std::string name;
  std::function<long(const ProgressRecord&)> read;
  long want = 0;
};

RecordField Stars(long n) {
  return {"stars", [](const ProgressRecord& r) { return long(r.stars); }, n};
}
RecordField Rank(long n) {
  return {"level (rank)", [](const ProgressRecord& r) { return long(r.level); }, n};
}
RecordField VisitsDone(long n) {
  return {"visits done", [](const ProgressRecord& r) {
            long done = 0;
            for (uint32_t id = 1; id < morvanto::kVisitIdLimit; ++id) done += r.IsVisitDone(id) ? 1 : 0;
            return done;
          },
          n};
}
RecordField VisitDone(uint32_t id, bool done = true) {
  return {"visit " + std::to_string(id) + " done",
          [id](const ProgressRecord& r) { return long(r.IsVisitDone(id)); }, long(done)};
}
RecordField TipShown(uint32_t tip, bool shown = true) {
  return {"tip " + std::to_string(tip) + " shown",
          [tip](const ProgressRecord& r) { return long(r.IsTipShown(tip)); }, long(shown)};
}
// The progress of a scene's record (the visit's), -1 when the record has none.
RecordField SceneProgress(uint32_t visit, long progress) {
  return {"progress of scene record " + std::to_string(visit),
          [visit](const ProgressRecord& r) {
            ScreenRecord s;
            return r.FindSceneRecord(visit, s) ? long(s.progress) : -1L;
          },
          progress};
}
RecordField MinigameProgress(uint32_t key, long progress) {
  return {"progress of minigame record " + std::to_string(key),
          [key](const ProgressRecord& r) {
            ScreenRecord s;
            return r.FindMinigameRecord(key, s) ? long(s.progress) : -1L;
          },
          progress};
}

// Sound expected in a stretch of a stage's run (or silence there).
struct SoundExpectation {
  testsupport::Stretch stretch;
  bool sound = true;
  std::string what;
};
SoundExpectation SoundIn(double fromMs, double toMs, const std::string& what) {
  return {{fromMs, toMs}, true, what};
}
SoundExpectation SilenceIn(double fromMs, double toMs, const std::string& what) {
  return {{fromMs, toMs}, false, what};
}

struct Stage {
  std::string name;           // also its script: tests/e2e/playthrough/<name>.txt
  long frames = 0;            // the frame limit, a safety net: every script quits
  uint32_t stepMs = 16;       // virtual ms per frame: 32 halves the work of a long stage
  std::vector<std::string> log;  // lines the debug log must have, in this order
  std::vector<RecordField> record;  // of the current profile
  std::vector<SoundExpectation> sound;
  // The profiles' names in their order, and the current one's, when the stage checks them.
  std::vector<std::string> profiles;
  std::string currentProfile;
  // A change the test makes to the stored progress before the stage runs (the developer
  // mode that the solve key of the repeated visits needs); none when empty.
  std::function<void(ProgressRecord&)> prepare;
};

// ---------------------------------------------------------------------------------------
// The driver.

std::string StageScript(const std::string& stage) {
  return testsupport::TestsDir() + "/e2e/playthrough/" + stage + ".txt";
}

// The names of the script's `shot NAME` lines, in order.
std::vector<std::string> Checkpoints(const std::string& script) {
  std::vector<std::string> names;
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string ms, command, name;
    if (words >> ms >> command >> name && command == "shot") names.push_back(name);
  }
  return names;
}

void ChangeStoredRecord(const std::string& prefs, const std::function<void(ProgressRecord&)>& change) {
  fw::SetPrefsFolder(prefs);
  TPrefs stored(true);
  const int profile = stored.GetInt("current_user", -1, -1);
  auto record = std::make_unique<ProgressRecord>();
  if (morvanto::LoadProgressRecord(stored, profile, *record) != morvanto::ProgressLoadResult::kLoaded) return;
  change(*record);
  morvanto::SaveProgressRecord(stored, profile, *record);
}

bool StoredRecord(const std::string& prefs, ProgressRecord* record) {
  fw::SetPrefsFolder(prefs);
  TPrefs stored(true);
  const int profile = stored.GetInt("current_user", -1, -1);
  return profile >= 0 && morvanto::LoadProgressRecord(stored, profile, *record) ==
                             morvanto::ProgressLoadResult::kLoaded;
}

struct StageOutcome {
  std::string stage;
  std::vector<std::string> failures;  // each names the stage and what is wrong
  double seconds = 0;
};

struct PlaythroughOptions {
  std::string content;  // the content folder played
  bool goldenMayUpdate = true;
  // When set, the preferences after each stage are kept in <keepDir>/after-<stage>, and
  // the chain may start at `fromStage` on the preferences kept after the stage before it.
  std::string keepDir;
  std::string fromStage;
};

// Plays one stage on `prefs` and checks it.
StageOutcome PlayStage(const Stage& stage, const std::string& prefs, const PlaythroughOptions& options) {
  StageOutcome out;
  out.stage = stage.name;
  auto fail = [&](const std::string& what) { out.failures.push_back("stage '" + stage.name + "': " + what); };
  if (!testsupport::FileExists(StageScript(stage.name))) {
    fail("no script " + StageScript(stage.name));
    return out;
  }
  if (stage.prepare) ChangeStoredRecord(prefs, stage.prepare);
  testsupport::GameRun run;
  run.content = options.content;
  run.prefs = prefs;
  run.input = testsupport::ReadFile(StageScript(stage.name));
  run.frames = stage.frames;
  run.stepMs = stage.stepMs;
  const auto start = std::chrono::steady_clock::now();
  const testsupport::GameRunResult r = testsupport::RunHeadless("playthrough-" + stage.name, run);
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (r.exitCode != 0) fail("the game ended with status " + std::to_string(r.exitCode) + "\n" + r.output);
  if (!r.EndedByItself()) fail("the script's quit never came: the run stopped at its frame limit");
  const size_t scriptError = r.log.find("Script error");
  if (scriptError != std::string::npos) fail("the log has a script error: " + r.log.substr(scriptError, 300));
  size_t at = 0;
  for (const std::string& line : stage.log) {
    const size_t found = r.log.find(line, at);
    if (found == std::string::npos) {
      fail("no log line '" + line + "' after the stage's previous one");
    } else {
      at = found + line.size();
    }
  }

  if (!stage.profiles.empty()) {
    fw::SetPrefsFolder(prefs);
    TPrefs stored(true);
    std::string names;
    for (int i = 0; i < stored.GetNumUsers(); ++i) names += (i ? ", " : "") + stored.GetStr("user_name", "", i);
    std::string want;
    for (size_t i = 0; i < stage.profiles.size(); ++i) want += (i ? ", " : "") + stage.profiles[i];
    if (names != want) fail("the profiles are [" + names + "], the stage gives [" + want + "]");
    const std::string current = stored.GetStr("user_name", "", stored.GetInt("current_user", -1, -1));
    if (current != stage.currentProfile)
      fail("the current profile is '" + current + "', the stage gives '" + stage.currentProfile + "'");
  }
  auto record = std::make_unique<ProgressRecord>();
  if (!StoredRecord(prefs, record.get())) {
    fail("no stored progress record of the current profile");
  } else {
    for (const RecordField& field : stage.record) {
      const long value = field.read(*record);
      if (value != field.want)
        fail("record field '" + field.name + "' is " + std::to_string(value) + ", the rules give " +
             std::to_string(field.want));
    }
  }

  testsupport::GoldenOptions golden;
  golden.mayUpdate = options.goldenMayUpdate;
  for (const std::string& checkpoint : Checkpoints(run.input)) {
    golden.outputName = stage.name + "-" + checkpoint;
    const ::testing::AssertionResult match = testsupport::MatchesGolden(checkpoint, r.ShotPath(checkpoint), golden);
    if (!match) fail(match.message());
  }

  if (!stage.sound.empty()) {
    testsupport::Audio mix;
    std::string error;
    if (!testsupport::LoadWav(r.MixPath(), &mix, &error)) {
      fail("no mix: " + error);
    } else {
      for (const SoundExpectation& s : stage.sound) {
        const ::testing::AssertionResult heard =
            s.sound ? testsupport::HasSound(mix, s.stretch) : testsupport::IsSilent(mix, s.stretch);
        if (!heard) fail((s.sound ? "no sound of " : "no silence of ") + s.what + ": " + heard.message());
      }
    }
  }
  if (!out.failures.empty()) out.failures.back() += "\n(the stage's folder: " + r.dir + ")";
  return out;
}

// Plays the stages in order on one fresh preferences folder, up to the first that fails.
std::vector<StageOutcome> Play(const std::vector<Stage>& stages, const PlaythroughOptions& options) {
  const std::string prefs = testsupport::MakeTempDir("playthrough-prefs") + "/prefs";
  std::vector<StageOutcome> outcomes;
  size_t first = 0;
  if (!options.fromStage.empty()) {
    while (first < stages.size() && stages[first].name != options.fromStage) ++first;
    const std::string kept = first > 0 && first < stages.size()
                                 ? options.keepDir + "/after-" + stages[first - 1].name : "";
    if (kept.empty() || !testsupport::FileExists(kept + "/prefs.dat") ||
        testsupport::RunCommand("cp -R '" + kept + "' '" + prefs + "'").exitCode != 0) {
      outcomes.push_back({options.fromStage, {"no stage '" + options.fromStage + "' with preferences kept before it"}});
      return outcomes;
    }
  }
  for (size_t i = first; i < stages.size(); ++i) {
    outcomes.push_back(PlayStage(stages[i], prefs, options));
    if (!options.keepDir.empty()) {
      const std::string kept = options.keepDir + "/after-" + stages[i].name;
      testsupport::RunCommand("rm -rf '" + kept + "' && mkdir -p '" + options.keepDir + "' && cp -R '" + prefs +
                              "' '" + kept + "'");
    }
    if (!outcomes.back().failures.empty()) break;
  }
  return outcomes;
}

// ---------------------------------------------------------------------------------------
// The stages of the sample game.

// A stage by its name (and script), its frame limit and its frame length: the stages from
// 06 on play at 32 ms frames, the same game in half the frames.
Stage NewStage(const std::string& name, long frames, uint32_t stepMs = 16) {
  Stage s;
  s.name = name;
  s.frames = frames;
  s.stepMs = stepMs;
  return s;
}

// The times in the sound checks are those of each stage's own script. Every screen plays
// its music under its other sounds, so a stretch of play has sound even where no single
// sound of it stands out of the music.
// From the first run to the tutorial left half-way and resumed.
std::vector<Stage> FirstStages() {
  std::vector<Stage> stages;
  {
    Stage s = NewStage("01-first-run", 1600);
    s.log = {"main loop: opening screens/intro.lua", "dialog umw_intro: intro_umw_1",
             "main loop: opening screens/map_menu.lua", "dialog umw_intro: second_menu_info"};
    // The welcome's five stars; the map's introduction (31, 32) is seen once. (The intro
    // plays before the player has a profile, so its own bit 48 is not stored; the map's
    // bit 31 keeps it from playing again.)
    s.record = {Stars(5), Rank(1), VisitsDone(0), TipShown(31), TipShown(32)};
    s.sound = {SoundIn(500, 6000, "the intro"), SoundIn(10000, 15000, "the main menu's music")};
    s.profiles = {"Keeper"};
    s.currentProfile = "Keeper";
    stages.push_back(s);
  }
  {
    Stage s = NewStage("02-profiles", 800);
    s.record = {Stars(5), Rank(1), TipShown(31)};
    s.profiles = {"Keeper", "Second"};
    s.currentProfile = "Keeper";
    stages.push_back(s);
  }
  {
    Stage s = NewStage("03-options", 800);
    s.record = {Stars(5)};
    s.sound = {SilenceIn(3100, 6400, "the game muted from the options"),
               SoundIn(7200, 9500, "the music once the sound is on again")};
    stages.push_back(s);
  }
  {
    Stage s = NewStage("04-apes-left", 1400);
    s.log = {"main loop: opening screens/apes.lua", "dialog umw_reward: apes_umw_5",
             "main loop: opening screens/map_menu.lua"};
    s.record = {Stars(5), VisitDone(5, false), SceneProgress(5, 1)};
    s.sound = {SoundIn(13500, 14500, "the finds")};
    stages.push_back(s);
  }
  {
    Stage s = NewStage("05-apes-resumed", 1400);
    s.log = {"main loop: opening screens/apes.lua"};
    // The visit's reward and its pausal bonus.
    s.record = {Stars(5 + 10 + 5), SceneProgress(5, morvanto::kProgressCompleted)};
    stages.push_back(s);
  }
  return stages;
}

// From the memory game to the beasts' visit: the minigame and the card test that the
// tutorial's end opens, and every gameplay mode of the catalogue's next visits. The stages
// run at 32 ms frames (the timings are the scripts' own, in virtual ms).
std::vector<Stage> MiddleStages() {
  std::vector<Stage> stages;
  {
    // One scene done: the memory game's popup. Its game left half-way; on the way back
    // the map brings the card test's popup, since the yard's visit waits for rank 2.
    Stage s = NewStage("06-memory-left", 1000, 32);
    s.log = {"dialog umw_reward: minigame_0", "main loop: opening screens/pexeso.lua",
             "main loop: opening screens/map_menu.lua", "dialog umw_intro: minigame_3"};
    // Nothing is paid or earned yet; the zebras are the memory game's first pair found.
    s.record = {Stars(20), Rank(1), VisitsDone(1), TipShown(15), TipShown(19), MinigameProgress(11, 1)};
    s.sound = {SoundIn(19000, 20500, "the memory game (its music, the cards turned)")};
    stages.push_back(s);
  }
  {
    Stage s = NewStage("07-memory-resumed", 1250, 32);
    s.log = {"main loop: opening screens/pexeso.lua", "dialog umw_reward: pexeso_debriefing_11",
             "main loop: opening screens/map_menu.lua"};
    // The memory game's whole reward (no misses, so no penalty); a minigame earns no
    // pausal bonus and is no visit of the catalogue.
    s.record = {Stars(20 + 10), VisitsDone(1), MinigameProgress(11, morvanto::kProgressCompleted)};
    s.sound = {SoundIn(13500, 20000, "the memory game (its music, the cards turned)"), SoundIn(26000, 29500, "the statistics")};
    stages.push_back(s);
  }
  {
    // The card test from its map icon: three rounds to a pass with two mistakes (of two
    // allowed), the results, the promotion's intermezzo, the map with the yard open.
    Stage s = NewStage("08-card-test", 1700, 32);
    // The stage deals the deck its script was recorded with: tests 1, 2, 1 (the game's
    // own shuffle depends on the moment of the first deal).
    s.prepare = [](ProgressRecord& r) {
      r.cardDeck[0] = 1;
      r.cardDeck[1] = 2;
      r.cardDeck[2] = 1;
      r.cardsLeft = 3;
    };
    s.log = {"main loop: opening screens/cardtest.lua", "dialog umw_reward: cardtest_umw_2",
             "main loop: opening screens/intermezzo_first.lua", "main loop: opening screens/map_menu.lua"};
    // The fee of test1 (20) is paid, a test pays no reward; the pass raises the rank and
    // leaves a fresh record for the next test.
    s.record = {Stars(30 - 20), Rank(2), VisitsDone(1), MinigameProgress(2, 0),
                {"card test fee paid", [](const ProgressRecord& r) { return long(r.cardTestFeePaid); }, 0}};
    s.sound = {SoundIn(8500, 9600, "the card test (its music, the cards put into their slots)")};
    stages.push_back(s);
  }
  // The visits from here on each pay their reward less their penalty points, and their
  // pausal bonus (visits 3 and 4: 15 + 5, the others 10 + 5).
  {
    Stage s = NewStage("09-yard", 1300, 32);
    s.log = {"main loop: opening screens/elephants.lua", "dialog umw_reward: elephants_debriefing_1",
             "dialog did_you_know", "main loop: opening screens/map_menu.lua"};
    s.record = {Stars(10 + 10 + 5), Rank(2), VisitDone(1), VisitsDone(2), SceneProgress(1, morvanto::kProgressCompleted)};
    s.sound = {SoundIn(11500, 16000, "the yard (its music, the finds)")};
    stages.push_back(s);
  }
  {
    Stage s = NewStage("10-shore", 1150, 32);
    s.log = {"main loop: opening screens/polar_animals.lua", "dialog umw_reward: polar_animals_debriefing_7",
             "main loop: opening screens/map_menu.lua"};
    s.record = {Stars(25 + 10 + 5), VisitDone(7), VisitsDone(3), SceneProgress(7, morvanto::kProgressCompleted)};
    s.sound = {SoundIn(11500, 15700, "the shore (its music, the litter taken and dropped)")};
    stages.push_back(s);
  }
  {
    Stage s = NewStage("11-shore-and-yard", 1900, 32);
    s.log = {"main loop: opening screens/polar_animals.lua", "main loop: opening screens/map_menu.lua",
             "main loop: opening screens/elephants.lua", "dialog did_you_know",
             "main loop: opening screens/map_menu.lua"};
    s.record = {Stars(40 + 2 * (10 + 5)), VisitDone(20), VisitDone(21), VisitsDone(5),
                SceneProgress(20, morvanto::kProgressCompleted), SceneProgress(21, morvanto::kProgressCompleted)};
    stages.push_back(s);
  }
  {
    // Six visits done: back on the map the guessing game's popup.
    Stage s = NewStage("12-savannah", 1350, 32);
    s.log = {"main loop: opening screens/african_savannah.lua", "dialog umw_reward: african_savannah_debriefing_3",
             "dialog did_you_know", "main loop: opening screens/map_menu.lua", "dialog umw_reward: minigame_1"};
    // The wrong food is one penalty point.
    s.record = {Stars(70 + 15 - 1 + 5), VisitDone(3), VisitsDone(6), TipShown(16),
                SceneProgress(3, morvanto::kProgressCompleted)};
    s.sound = {SoundIn(11500, 16500, "the savannah (its music, the feeding)")};
    stages.push_back(s);
  }
  {
    Stage s = NewStage("13-guessing-game", 1900, 32);
    s.log = {"main loop: opening screens/kufr.lua", "dialog umw_reward: kufr_debriefing_12",
             "main loop: opening screens/map_menu.lua"};
    // The reward less the fifth cover of the first round (four are free in each round);
    // a minigame earns no pausal bonus and is no visit.
    s.record = {Stars(89 + 10 - 1), VisitsDone(6), MinigameProgress(12, morvanto::kProgressCompleted)};
    s.sound = {SoundIn(13000, 15500, "the guessing game (its music, the covers lifted)")};
    stages.push_back(s);
  }
  {
    Stage s = NewStage("14-yard-camera", 1150, 32);
    s.log = {"main loop: opening screens/elephants.lua", "dialog umw_reward: elephants_debriefing_1",
             "dialog did_you_know", "main loop: opening screens/map_menu.lua"};
    s.record = {Stars(98 + 15 + 5), VisitDone(4), VisitsDone(7), SceneProgress(4, morvanto::kProgressCompleted)};
    s.sound = {SoundIn(11800, 15500, "the camera visit (its music, the photographs)")};
    stages.push_back(s);
  }
  {
    Stage s = NewStage("15-beasts", 1250, 32);
    s.log = {"main loop: opening screens/beasts.lua", "dialog umw_reward: beasts_debriefing_6", "dialog did_you_know",
             "main loop: opening screens/map_menu.lua"};
    // The wrong animal is one penalty point.
    s.record = {Stars(118 + 10 - 1 + 5), Rank(2), VisitDone(6), VisitsDone(8),
                SceneProgress(6, morvanto::kProgressCompleted)};
    s.sound = {SoundIn(11000, 18500, "the wood (its music, the animals clicked)")};
    stages.push_back(s);
  }
  return stages;
}

// The stars the middle stages leave (the record after the beasts' visit).
constexpr long kStarsAfterMiddle = 132;

// The repeats, the minigames whose popups they bring, the milestone with the TV studio
// and the outro.
std::vector<Stage> LastStages() {
  std::vector<Stage> stages;
  // The developer's launch (Tab held) marks a visit done without playing it: no stars.
  const auto developerMode = [](ProgressRecord& r) { r.developerMode = 1; };
  {
    Stage s = NewStage("16-repeats-to-ten", 900, 32);
    s.prepare = developerMode;
    // Ten visits done: the channel game's popup, and its icon opens.
    s.log = {"main loop: opening screens/map_menu.lua", "dialog umw_reward: minigame_4"};
    s.record = {Stars(kStarsAfterMiddle), Rank(2), VisitsDone(10), VisitDone(22), VisitDone(23), TipShown(18),
                TipShown(17, false)};
    stages.push_back(s);
  }
  {
    Stage s = NewStage("17-channel", 2200, 32);
    s.log = {"main loop: opening screens/channel.lua", "reaches channel_rg_consumer2",
             "main loop: opening screens/map_menu.lua"};
    // The game's reward of 5 (no flat bonus for a minigame), and its score of 2, the two
    // cans fed right, added by the statistics.
    s.record = {Stars(kStarsAfterMiddle + 5 + 2), VisitsDone(10), MinigameProgress(14, morvanto::kProgressCompleted)};
    stages.push_back(s);
  }
  {
    Stage s = NewStage("18-improper-coll", 1300, 32);
    s.prepare = developerMode;
    s.log = {"main loop: opening screens/elephants.lua", "dialog umw_reward: elephants_umw_1",
             "dialog umw_reward: elephants_debriefing_1", "main loop: opening screens/map_menu.lua"};
    // Visit 25's reward of 12 and its flat bonus of 5, with no hint used and no wrong click.
    s.record = {Stars(kStarsAfterMiddle + 7 + 12 + 5), VisitsDone(12), VisitDone(24), VisitDone(25),
                SceneProgress(25, morvanto::kProgressCompleted)};
    stages.push_back(s);
  }
  {
    Stage s = NewStage("19-jigsaw", 2200, 32);
    s.prepare = developerMode;
    s.log = {"dialog umw_reward: minigame_2", "main loop: opening screens/puzzle_1.lua",
             "main loop: opening screens/map_menu.lua"};
    // Sixteen visits done: the jigsaw's popup. The jigsaw's reward of 10 with no wrong
    // placement (no flat bonus for a minigame), after the channel's 7 and visit 25's 17.
    s.record = {Stars(kStarsAfterMiddle + 24 + 10), VisitsDone(16), VisitDone(29), TipShown(17),
                MinigameProgress(13, morvanto::kProgressCompleted)};
    stages.push_back(s);
  }
  {
    Stage s = NewStage("20-milestone", 2600, 32);
    s.prepare = developerMode;
    // Visit 33 is the twentieth visit done: its leave reaches the milestone, and the main
    // loop opens the TV studio next.
    s.log = {"main loop: opening screens/elephants.lua", "dialog umw_reward: elephants_debriefing_1",
             "dialog did_you_know", "main loop: opening screens/tv_studio.lua",
             "main loop: opening screens/outro.lua", "dialog umw_intro: outro_umw_1",
             "main loop: opening screens/map_menu.lua"};
    // The outro starts the game anew: a fresh record, whose intro the main loop marks seen.
    // (The catalogue's minigames get fresh records.)
    s.record = {Stars(0), Rank(1), VisitsDone(0), TipShown(48), TipShown(31, false),
                MinigameProgress(13, 0)};
    // The studio has no music of its own: its jingle, the lines without a voice, the
    // trophy's star; then the outro's music.
    s.sound = {SoundIn(45500, 46200, "the studio's jingle"),
               SilenceIn(46700, 57400, "the broadcast's lines"),
               SoundIn(57500, 57700, "the trophy's star"), SoundIn(61000, 65000, "the outro's music")};
    stages.push_back(s);
  }
  return stages;
}

std::vector<Stage> SampleStages() {
  std::vector<Stage> stages = FirstStages();
  for (const Stage& s : MiddleStages()) stages.push_back(s);
  for (const Stage& s : LastStages()) stages.push_back(s);
  return stages;
}

// A copy of the sample content, for a test that breaks it.
std::string ContentCopy(const std::string& tag) {
  return testsupport::CopyContent(testsupport::SourceDir() + "/content", testsupport::MakeTempDir(tag) + "/content");
}

std::string Report(const std::vector<StageOutcome>& outcomes) {
  std::ostringstream out;
  double total = 0;
  for (const StageOutcome& o : outcomes) {
    char line[160];
    std::snprintf(line, sizeof line, "%-28s %6.1f s %s\n", o.stage.c_str(), o.seconds,
                  o.failures.empty() ? "ok" : "FAILED");
    out << line;
    total += o.seconds;
  }
  char line[80];
  std::snprintf(line, sizeof line, "%-28s %6.1f s\n", "the playthrough", total);
  out << line;
  return out.str();
}

TEST(Playthrough, ANewPlayerPlaysTheSampleGameFromTheFirstRunToTheOutro) {
  const std::vector<Stage> stages = SampleStages();
  PlaythroughOptions options;
  options.content = testsupport::SourceDir() + "/content";
  if (const char* keep = std::getenv("MORVANTO_PLAYTHROUGH_KEEP")) options.keepDir = keep;
  if (const char* from = std::getenv("MORVANTO_PLAYTHROUGH_FROM")) options.fromStage = from;
  const std::vector<StageOutcome> outcomes = Play(stages, options);
  std::printf("%s", Report(outcomes).c_str());
  for (const StageOutcome& o : outcomes)
    for (const std::string& f : o.failures) ADD_FAILURE() << f;
  EXPECT_TRUE(outcomes.back().failures.empty() && outcomes.back().stage == stages.back().name)
      << "the chain stopped at stage '" << outcomes.back().stage << "'";
}

// A screen broken in a copy of the content (the apes' banana renamed, so that the visit's
// group names a set the scene does not have) stops the playthrough at that screen's stage,
// and the failure names the stage and the checkpoints and record fields it missed; the
// stages before it pass.
TEST(Playthrough, ABrokenScreenStopsThePlaythroughAtItsStage) {
  PlaythroughOptions options;
  options.content = ContentCopy("playthrough-broken");
  options.goldenMayUpdate = false;
  ASSERT_TRUE(testsupport::ReplaceInFile(options.content + "/screens/apes.lua",
                                         "{ name = \"apes_li_banana\", image",
                                         "{ name = \"apes_li_banana_renamed\", image"));
  const std::vector<Stage> stages = SampleStages();
  const std::vector<StageOutcome> outcomes = Play(stages, options);
  std::printf("%s", Report(outcomes).c_str());
  ASSERT_FALSE(outcomes.empty());
  const StageOutcome& last = outcomes.back();
  ASSERT_EQ(last.stage, "04-apes-left");
  for (size_t i = 0; i + 1 < outcomes.size(); ++i)
    EXPECT_TRUE(outcomes[i].failures.empty()) << outcomes[i].stage << " fails too";
  std::string failures;
  for (const std::string& f : last.failures) failures += f + "\n";
  std::printf("%s", failures.c_str());
  EXPECT_NE(failures.find("stage '04-apes-left': checkpoint 'apes-in-play'"), std::string::npos) << failures;
  EXPECT_NE(failures.find("stage '04-apes-left': record field 'progress of scene record 5' is -1"),
            std::string::npos)
      << failures;
}

}  // namespace
