/*
 * Parses "key=text" lines into a map and later fills arguments into the texts. Load reads the file
 * and passes it to LoadFromText, which discards the previous table and takes each line through
 * validation, splitting and unescaping. A bad line is recorded in mProblems, logged and skipped,
 * and the remaining lines still load. GetString then looks up a key, substitutes the arguments and
 * logs a missing key.
 */
#include "fw/stringtable.h"

#include <cstdint>

#include "fw/debug.h"
#include "fw/file.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      len = 2;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      len = 3;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the string is refused here, before the loop below could
    // read past it.
    if (s.size() - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
      cp = (cp << 6) | (cc & 0x3f);
    }
    // Indexed by sequence length: the smallest code point that needs that many bytes. C0 AF
    // decodes to 0x2F, below 0x80, and is refused as overlong.
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += len;
  }
  return true;
}

// Escapes in a text: \n new line, \t tab, \\ backslash, "\ " a space. Blanks at either
// end of a text are dropped unless escaped, so "\ " keeps a space there.
bool Unescape(const std::string& in, std::string* out, std::string* why) {
  out->clear();
  // For "a", an escaped space and one plain blank, the output reaches length 3 but keep stays at
  // 2, so the final resize drops just the plain blank.
  size_t keep = 0;  // output length up to the last character that is not a plain blank
  size_t i = 0;
  while (i < in.size() && IsBlank(in[i])) ++i;
  for (; i < in.size(); ++i) {
    if (in[i] != '\\') {
      *out += in[i];
      if (!IsBlank(in[i])) keep = out->size();
      continue;
    }
    // Checked before the escape character is read, as there is none after a final backslash.
    if (i + 1 == in.size()) {
      *why = "a backslash ends the line";
      return false;
    }
    const char e = in[++i];
    switch (e) {
      case 'n': *out += '\n'; break;
      case 't': *out += '\t'; break;
      case '\\': *out += '\\'; break;
      case ' ': *out += ' '; break;
      default:
        *why = std::string("unknown escape '\\") + e + "'";
        return false;
    }
    keep = out->size();
  }
  out->resize(keep);
  return true;
}

}  // namespace

bool TStringTable::Load(const std::string& path) {
  std::string text;
  if (!fw::Content::ReadFile(path, &text)) {
    mTexts.clear();
    mProblems.assign(1, path + ": cannot read the string table");
    WriteDbg("String table: cannot read '%s'", path.c_str());
    return false;
  }
  return LoadFromText(text, path);
}

bool TStringTable::LoadFromText(const std::string& text, const std::string& name) {
  mTexts.clear();
  mProblems.clear();
  // Forgotten on a reload, so a key still missing from the new table is logged again.
  mReportedMissing.clear();
  // Line of each accepted key, for the duplicate message. The first definition wins.
  std::unordered_map<std::string, int> firstLine;
  size_t pos = 0;
  // A byte-order mark that some editors put at the start is not part of the first key.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  int lineNo = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without a newline ends at the end of the text; pos then passes the size and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();

    auto problem = [&](const std::string& why) {
      mProblems.push_back(name + ":" + std::to_string(lineNo) + ": " + why);
      WriteDbg("String table %s:%d: %s; line ignored", name.c_str(), lineNo, why.c_str());
    };
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    const std::string trimmed = line.substr(first);  // trailing blanks may be escaped
    // Blank and comment lines are skipped before the UTF-8 check, so stray bytes in a comment are
    // no problem. '#' starts a comment only as the first non-blank character. The emptiness test
    // must come first, as it protects trimmed[0].
    if (Trim(trimmed).empty() || trimmed[0] == '#') continue;
    if (!IsValidUtf8(line)) {
      problem("not valid UTF-8");
      continue;
    }
    // Only the first '=' separates: "a=b=c" has key "a" and text "b=c".
    const size_t eq = trimmed.find('=');
    if (eq == std::string::npos) {
      problem("no '=' between key and text");
      continue;
    }
    const std::string key = Trim(trimmed.substr(0, eq));
    if (key.empty()) {
      problem("empty key");
      continue;
    }
    bool blankInKey = false;
    for (char c : key) blankInKey = blankInKey || IsBlank(c);
    if (blankInKey) {
      problem("key '" + key + "' contains a space");
      continue;
    }
    std::string value, why;
    if (!Unescape(trimmed.substr(eq + 1), &value, &why)) {
      problem(why);
      continue;
    }
    // Tested after unescaping, so a key whose earlier line was rejected can still be defined by a
    // later one.
    const auto seen = firstLine.find(key);
    if (seen != firstLine.end()) {
      problem("key '" + key + "' already defined on line " + std::to_string(seen->second));
      continue;
    }
    firstLine.emplace(key, lineNo);
    mTexts.emplace(key, std::move(value));
  }
  // False means that some line was ignored, not that the table is empty.
  return mProblems.empty();
}

bool TStringTable::Has(const std::string& key) const { return mTexts.count(key) != 0; }

std::string TStringTable::GetString(const std::string& key, const std::string& a1,
                                    const std::string& a2, const std::string& a3,
                                    const std::string& a4, const std::string& a5) const {
  const auto it = mTexts.find(key);
  if (it == mTexts.end()) {
    // insert().second is true only for a key not reported yet, so repeated lookups log once. In
    // quiet mode the key is not even remembered.
    if (!mQuietMissing && mReportedMissing.insert(key).second)
      WriteDbg("String table: no text for key '%s'", key.c_str());
    return kMissing;
  }
  const std::string* args[5] = {&a1, &a2, &a3, &a4, &a5};
  const std::string& text = it->second;
  std::string out;
  out.reserve(text.size());
  // One pass: an argument's own "%n" is never substituted again.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      const char n = text[i + 1];
      // Just one digit is read: "%10" is the first argument followed by "0". Other pairs such as
      // "%7", and a lone "%" at the end, are copied unchanged.
      if (n >= '1' && n <= '5') {
        out += *args[n - '1'];
        ++i;
        continue;
      }
      // "%%1" yields a literal "%1", because both percent signs are consumed here.
      if (n == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}
