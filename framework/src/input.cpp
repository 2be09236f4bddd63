/*
 * Turns a text script, one timed command per line, into a list of timed input events. The parser
 * reads a time and a command from each line, fills one event from the arguments and appends one or
 * more copies of it. Key commands go through the name lookup, where 0 means an unknown name.
 * Parsing stops at the first bad line and reports its number.
 */
#include "fw/input.h"

#include <cctype>
#include <sstream>

namespace fw {

// Case is ignored. A single character stands for itself, so "A" gives 97, the code of "a"; longer
// names are looked up in the table and then tried as f1 to f12. An empty or unknown name gives 0.
uint32_t KeyCodeFromName(const std::string& raw) {
  std::string name;
  for (char c : raw) name += char(std::tolower(static_cast<unsigned char>(c)));
  if (raw.size() == 1) return uint32_t(static_cast<unsigned char>(name[0]));
  static const struct { const char* name; uint32_t code; } kNames[] = {
      {"escape", TEvent::kEscape}, {"esc", TEvent::kEscape}, {"tab", TEvent::kTab},
      {"enter", TEvent::kEnter}, {"return", TEvent::kEnter}, {"space", TEvent::kSpace},
      {"backspace", TEvent::kBackspace}, {"delete", TEvent::kDelete}, {"left", TEvent::kLeft},
      {"right", TEvent::kRight}, {"up", TEvent::kUp}, {"down", TEvent::kDown},
      {"home", TEvent::kHome}, {"end", TEvent::kEnd}, {"pageup", TEvent::kPageUp},
      {"pagedown", TEvent::kPageDown}, {"shift", TEvent::kShift}, {"control", TEvent::kControl},
      {"alt", TEvent::kAlt},
  };
  for (const auto& k : kNames)
    if (name == k.name) return k.code;
  if (name.size() >= 2 && name[0] == 'f') {
    const int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12) return TEvent::kF1 + uint32_t(n - 1);
  }
  return 0;
}

// On failure the list is not emptied again and may hold events from earlier lines, so callers must
// check the result. The error pointer may be null.
bool ParseInputScript(const std::string& text, std::vector<InputEvent>* out, std::string* error) {
  out->clear();
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  uint32_t last = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++lineNo;
    const size_t hash = line.find('#');
    // The cut comes before any parsing, so the text of a char command cannot contain a '#' either.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    long long t;
    std::string cmd;
    if (!(in >> t)) {
      // The failed read leaves the first stream unusable, so a second one tells a blank line from
      // one that starts with something else.
      std::string rest;
      std::istringstream again(line);
      if (again >> rest) return fail("expected a time in milliseconds");
      continue;  // blank line
    }
    if (t < 0 || t > 0xffffffffLL) return fail("time out of range");
    // Equal times pass, so several events can share a millisecond and keep their script order.
    if (uint32_t(t) < last) return fail("times must not decrease");
    last = uint32_t(t);
    if (!(in >> cmd)) return fail("missing command");
    InputEvent e;
    e.timeMs = uint32_t(t);
    auto point = [&]() -> bool {
      int x, y;
      if (!(in >> x >> y)) return false;
      e.event.mPoint = TPoint(x, y);
      return true;
    };
    auto push = [&](uint32_t type) { e.event.mType = type; out->push_back(e); };
    if (cmd == "move" || cmd == "down" || cmd == "up" || cmd == "click" || cmd == "rdown" ||
        cmd == "rup") {
      if (!point()) return fail("expected X Y after " + cmd);
      // A click becomes a move, a press and a release: "250 click 10 20" appends three events, all
      // at 250 ms and the same point.
      if (cmd == "move") push(TEvent::kMouseMove);
      else if (cmd == "down") push(TEvent::kMouseDown);
      else if (cmd == "up") push(TEvent::kMouseUp);
      else if (cmd == "rdown") push(TEvent::kRMouseDown);
      else if (cmd == "rup") push(TEvent::kRMouseUp);
      else { push(TEvent::kMouseMove); push(TEvent::kMouseDown); push(TEvent::kMouseUp); }
    } else if (cmd == "wheel") {
      int d;
      if (!point() || !(in >> d)) return fail("expected X Y D after wheel");
      // A negative distance is kept as its 32-bit pattern, so -1 is stored as 0xffffffff and has
      // to be cast back to a signed type.
      e.event.mKey = uint32_t(d);
      push(TEvent::kMouseWheel);
    } else if (cmd == "key" || cmd == "keyup") {
      std::string name;
      if (!(in >> name)) return fail("expected a key name");
      e.event.mKey = KeyCodeFromName(name);
      if (!e.event.mKey) return fail("unknown key '" + name + "'");
      push(cmd == "key" ? TEvent::kKey : TEvent::kKeyUp);
    } else if (cmd == "char") {
      std::string textArg;
      // Takes the rest of the line, so inner and trailing spaces are part of the text; only
      // leading ones are skipped.
      std::getline(in, textArg);
      const size_t start = textArg.find_first_not_of(' ');
      if (start == std::string::npos) return fail("expected text after char");
      // One event per UTF-8 code point.
      const std::string s = textArg.substr(start);
      for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
        // Keeps the payload bits of the lead byte. For C3 A9, one byte follows: C3 & 1f is 3, and
        // 3 << 6 | 29 gives e9, the code point of "é".
        if (extra) cp = c & (0x3f >> extra);
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
          cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3f);
        e.event.mKey = cp;
        push(TEvent::kChar);
      }
    } else if (cmd == "close") {
      push(TEvent::kClose);
    } else if (cmd == "quit") {
      push(TEvent::kQuit);
    } else if (cmd == "activate" || cmd == "deactivate") {
      e.event.mKey = cmd == "activate" ? 1 : 0;
      push(TEvent::kActivate);
    } else if (cmd == "display") {
      push(TEvent::kDisplayChange);
    } else if (cmd == "shot") {
      // The name becomes a file name: nothing that could leave the shots folder.
      std::string name;
      in >> name;
      const bool ok = !name.empty() && name.size() <= kMaxShotNameLength &&
                      name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                             "0123456789-_") == std::string::npos;
      if (!ok)
        return fail("expected a name of at most " + std::to_string(kMaxShotNameLength) +
                    " letters, digits, '-' or '_' after shot");
      // A shot is appended without setting an event type; the name is what marks it.
      e.shot = name;
      out->push_back(e);
    } else {
      return fail("unknown command '" + cmd + "'");
    }
    std::string extraWord;
    // Words left over are an error, except after char, which has already taken the whole line.
    if (cmd != "char" && (in >> extraWord)) return fail("unexpected '" + extraWord + "'");
  }
  return true;
}

}  // namespace fw
