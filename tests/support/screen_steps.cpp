/*
 * Turns the text of a screen walk into a list of steps, and that list into a timed input script
 * for a headless run. LoadScreenSteps reads the file and leaves the checking to ParseScreenSteps,
 * which stops at the first bad line. ToInputScript then goes through the steps with a running
 * virtual clock and takes the name of each shot from ShotName.
 */
#include "screen_steps.h"

#include <cstdio>
#include <sstream>

#include "test_support.h"

namespace testsupport {

namespace {

// Virtual time the headless run gives each kind of step.
constexpr unsigned kFirstStepMs = 1000;
constexpr unsigned kSettleMs = 1000;  // after a click, a move or a typed text
constexpr unsigned kShotMs = 100;
constexpr unsigned kEndMs = 5000;     // the run must end by then after the last step

// Takes what is left of the line after the keyword. Spaces at both ends go, inner ones stay, and a
// blank rest gives an empty string, which the caller rejects.
std::string RestOf(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  const size_t start = rest.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  const size_t end = rest.find_last_not_of(' ');
  return rest.substr(start, end - start + 1);
}

}  // namespace

bool ParseScreenSteps(const std::string& text, std::vector<ScreenStep>* steps, std::string* error) {
  steps->clear();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    const size_t hash = line.find('#');
    // The cut comes before any word is read, so a '#' inside the text of `log` or `type` starts a
    // comment as well: `type a#b` types only "a".
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    ScreenStep s;
    s.line = number;
    if (word == "log" || word == "type") {
      s.kind = word == "log" ? ScreenStep::kLog : ScreenStep::kType;
      s.text = RestOf(in);
      if (s.text.empty()) return fail("expected text after " + word);
    } else if (word == "shows") {
      s.kind = ScreenStep::kShows;
      // The name ends up in a file name and in a space-separated script line, hence the narrow set
      // of characters.
      if (!(in >> s.text) || s.text.size() > 48 ||
          s.text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") !=
              std::string::npos)
        return fail("expected a checkpoint name (letters, digits, '-', '_') after shows");
      if (in >> s.windowExtraPixels) {
        if (s.windowExtraPixels < 0) return fail("expected a number of pixels, not a negative one");
      } else {
        // A missing count is fine, but the failed read leaves the stream in an error state. Unless
        // it is cleared, the check for extra words below reads nothing and `shows title abc`
        // passes.
        in.clear();
      }
    } else if (word == "click" || word == "move") {
      s.kind = word == "click" ? ScreenStep::kClick : ScreenStep::kMove;
      if (!(in >> s.x >> s.y)) return fail("expected X Y after " + word);
    } else if (word == "wait") {
      s.kind = ScreenStep::kWait;
      if (!(in >> s.ms) || s.ms < 0) return fail("expected milliseconds after wait");
    } else if (word == "ends") {
      s.kind = ScreenStep::kEnds;
    } else {
      return fail("unknown step '" + word + "'");
    }
    std::string extra;
    // `log` and `type` have already taken the whole line as their text.
    if (s.kind != ScreenStep::kLog && s.kind != ScreenStep::kType && (in >> extra))
      return fail("unexpected '" + extra + "'");
    steps->push_back(s);
  }
  return true;
}

bool LoadScreenSteps(const std::string& path, std::vector<ScreenStep>* steps, std::string* error) {
  if (!FileExists(path)) {
    if (error) *error = "no file " + path;
    return false;
  }
  if (!ParseScreenSteps(ReadFile(path), steps, error)) {
    if (error) *error = path + ": " + *error;
    return false;
  }
  return true;
}

// Each step is written at time t, and t then moves on by what the step needs. A click, a shows and
// a `wait 500` give a click at 1000 and a shot at 2000; t goes on to 2100 and 2600, so endMs is
// 7600.
HeadlessScript ToInputScript(const std::vector<ScreenStep>& steps) {
  HeadlessScript out;
  std::ostringstream in;
  unsigned t = kFirstStepMs;
  for (size_t i = 0; i < steps.size(); ++i) {
    const ScreenStep& s = steps[i];
    switch (s.kind) {
      case ScreenStep::kShows:
        in << t << " shot " << ShotName(i, s) << "\n";
        t += kShotMs;
        break;
      case ScreenStep::kClick:
      case ScreenStep::kMove:
        in << t << (s.kind == ScreenStep::kClick ? " click " : " move ") << s.x << " " << s.y << "\n";
        t += kSettleMs;
        break;
      case ScreenStep::kType:
        in << t << " char " << s.text << "\n";
        t += kSettleMs;
        break;
      case ScreenStep::kWait:
        t += unsigned(s.ms);
        break;
      // These write nothing and take no time, but they still count in `i`, so a shot's number is
      // its place among all steps.
      case ScreenStep::kLog:
      case ScreenStep::kEnds:
        break;
    }
  }
  out.input = in.str();
  out.endMs = t + kEndMs;
  return out;
}

std::string ShotName(size_t index, const ScreenStep& step) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%02zu-", index);
  return prefix + step.text;
}

}  // namespace testsupport
