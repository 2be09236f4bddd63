/*
 * Lays out text with a few HTML-like tags inside a box and draws it through SDL_ttf textures.
 * Tokenize turns the markup into styled words, spaces and breaks, Layout packs these into lines
 * and places them, and Draw puts the runs on screen as quads. SetText only marks the graphic
 * dirty; the methods that need lines or bounds call Layout first. ResolveFontFile looks for a font
 * in the content pack and then through fontconfig, and OpenFont shares the opened handles between
 * all graphics until ReleaseFonts closes them.
 */
#include "fw/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "fw/debug.h"
#include "fw/file.h"
#include "fw/renderer.h"
#include "fw/texture.h"

namespace {

// Kept for the whole process (the fonts are closed at exit, after static destructors may
// have run).
std::map<std::string, std::string>& FamilyFiles() {
  static auto* files = new std::map<std::string, std::string>();
  return *files;
}

// Open handles by resolved file and size, so two families that lead to one file share a handle. A
// null value records a font that failed to open.
std::map<std::pair<std::string, int>, TTF_Font*>& OpenFonts() {
  static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>();
  return *fonts;
}

// The content root the family lookups were made for: another root forgets them.
std::string& LookupRoot() {
  static auto* root = new std::string();
  return *root;
}

// Returns a shared handle that the caller must not close, or null when SDL_ttf, the file lookup or
// the opening fails. The table by family and size is asked first; the one by file and size then
// catches families that share a file.
TTF_Font* OpenFont(const std::string& family, int size) {
  if (size < 1) size = 1;
  if (!TTF_WasInit()) {
    if (TTF_Init() != 0) {
      WriteDbg("Cannot start the font renderer: %s", TTF_GetError());
      return nullptr;
    }
    std::atexit(&TTextGraphic::ReleaseFonts);
  }
  // Layout asks for fonts very often: remember them by family and size too.
  static std::map<std::pair<std::string, int>, TTF_Font*>* byFamily = nullptr;
  if (!byFamily) byFamily = new std::map<std::pair<std::string, int>, TTF_Font*>();
  // The quick table holds the same pointers as OpenFonts, so it must be emptied once ReleaseFonts
  // has closed them, or a dead handle would be returned. A changed content root empties it too,
  // since a family may then mean another file.
  if (LookupRoot() != fw::Content::Root() || OpenFonts().empty()) byFamily->clear();
  auto fk = std::make_pair(family, size);
  auto hit = byFamily->find(fk);
  if (hit != byFamily->end()) return hit->second;
  const std::string file = TTextGraphic::ResolveFontFile(family);
  if (file.empty()) return nullptr;
  auto key = std::make_pair(file, size);
  auto it = OpenFonts().find(key);
  if (it != OpenFonts().end()) {
    (*byFamily)[fk] = it->second;
    return it->second;
  }
  TTF_Font* f = TTF_OpenFont(file.c_str(), size);
  if (!f) WriteDbg("Cannot open font '%s': %s", file.c_str(), TTF_GetError());
  // A failed open is stored as null, so later requests neither try the file again nor repeat the
  // message.
  OpenFonts()[key] = f;
  (*byFamily)[fk] = f;
  return f;
}

// The look of a run. Without hasColor the colour of the whole graphic is used at draw time and
// color has no meaning.
struct Style {
  std::string family;
  int size = 12;
  bool hasColor = false;
  TColor color;
  // Decides whether two pieces of text can share a run. Colours count only when both styles have
  // one, and alpha is left out because ParseColor sets it to 1 each time.
  bool operator==(const Style& o) const {
    return family == o.family && size == o.size && hasColor == o.hasColor &&
           (!hasColor || (color.r == o.color.r && color.g == o.color.g && color.b == o.color.b));
  }
};

// A piece of the parsed text: a run of characters in one style, a space, or a break.
struct Token {
  // Text tokens with no space between them form one word even if their styles differ; Layout
  // relies on this.
  enum Kind { kText, kSpace, kBreak } kind;
  std::string text;
  Style style;
};

// Works byte by byte. The cast is needed because tolower is undefined for negative values.
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Attribute value of a tag body (`name="v"`, `name='v'` or `name=v`).
bool Attribute(const std::string& body, const char* name, std::string* out) {
  // The search runs on a lower-case copy, so name must be given in lower case, while the value is
  // cut from the original and keeps its case. Both strings have the same length, so positions fit
  // either.
  const std::string lower = Lower(body);
  const std::string key = name;
  size_t pos = 0;
  while ((pos = lower.find(key, pos)) != std::string::npos) {
    // The name must open the body or follow white space, and must lead to '='. A search for size
    // therefore passes over the one inside fontsize=3.
    const bool startOk = pos == 0 || std::isspace(static_cast<unsigned char>(lower[pos - 1]));
    size_t p = pos + key.size();
    while (p < body.size() && body[p] == ' ') ++p;
    if (!startOk || p >= body.size() || body[p] != '=') {
      pos += key.size();
      continue;
    }
    ++p;
    while (p < body.size() && body[p] == ' ') ++p;
    if (p < body.size() && (body[p] == '"' || body[p] == '\'')) {
      const char q = body[p++];
      // A missing closing quote makes the value run to the end of the tag.
      const size_t e = body.find(q, p);
      *out = body.substr(p, e == std::string::npos ? std::string::npos : e - p);
    } else {
      // An unquoted value ends at white space or a slash, so size=20/ yields 20.
      size_t e = p;
      while (e < body.size() && !std::isspace(static_cast<unsigned char>(body[e])) && body[e] != '/') ++e;
      *out = body.substr(p, e - p);
    }
    return true;
  }
  return false;
}

// Expects six hex digits after an optional '#' and leaves out untouched on failure. For #ff8000
// the shifts give 255, 128 and 0, stored as 1.0, about 0.502 and 0.0.
bool ParseColor(std::string v, TColor* out) {
  if (!v.empty() && v[0] == '#') v.erase(0, 1);
  if (v.size() != 6) return false;
  char* end = nullptr;
  const unsigned long n = std::strtoul(v.c_str(), &end, 16);
  if (!end || *end) return false;
  *out = TColor(((n >> 16) & 255) / 255.0f, ((n >> 8) & 255) / 255.0f, (n & 255) / 255.0f, 1.0f);
  return true;
}

// Walks the text once, gathering plain bytes in run and emitting them when a font tag, a blank or
// a break ends the run. An a, a font tag of size 20, a b and the closing tag give two text tokens,
// the second in size 20, which Layout treats as one word.
void Tokenize(const std::string& text, const Style& base, std::vector<Token>* out) {
  // The top is the current style. The base at the bottom is never popped, so back() stays valid
  // even with surplus closing tags.
  std::vector<Style> stack{base};
  std::string run;
  // Must run before the stack changes, because the gathered text takes the style that is on top at
  // that moment.
  auto flush = [&]() {
    if (!run.empty()) out->push_back({Token::kText, run, stack.back()});
    run.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '<') {
      const size_t e = text.find('>', i);
      if (e == std::string::npos) {  // a lone '<' is text
        run += c;
        ++i;
        continue;
      }
      std::string body = text.substr(i + 1, e - i - 1);
      i = e + 1;
      std::string name = Lower(body);
      const size_t sp = name.find_first_of(" \t/");
      const bool closing = !name.empty() && name[0] == '/';
      // A closing tag loses its slash and whatever follows the name, so "/font x" becomes "font".
      // A self-closing "br/" is cut at its slash by the branch below.
      if (closing) name = name.substr(1, name.find_first_of(" \t", 1) == std::string::npos
                                              ? std::string::npos : name.find_first_of(" \t", 1) - 1);
      else if (sp != std::string::npos) name = name.substr(0, sp);
      if (name == "br") {
        flush();
        out->push_back({Token::kBreak, "", stack.back()});
      } else if (name == "font") {
        flush();
        if (closing) {
          if (stack.size() > 1) stack.pop_back();
        } else {
          // Nested font tags inherit, and only the attributes given are replaced. The style is
          // pushed even if nothing changed, so that the matching closing tag has something to pop.
          Style s = stack.back();
          std::string v;
          if (Attribute(body, "size", &v)) {
            const int n = std::atoi(v.c_str());
            if (n > 0) s.size = n;
          }
          if (Attribute(body, "color", &v) && ParseColor(v, &s.color)) s.hasColor = true;
          if (Attribute(body, "face", &v) && !v.empty()) s.family = v;
          stack.push_back(s);
        }
      }
      // Any other tag is dropped.
      continue;
    }
    if (c == '&') {
      static const struct { const char* name; const char* text; } kEntities[] = {
          {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&nbsp;", "\xc2\xa0"}};
      // Names match in lower case only. The replacement goes straight into run and is not parsed
      // again, so an escaped '<' opens no tag. A non-breaking space becomes ordinary text and
      // glues the words around it into one.
      bool done = false;
      for (const auto& ent : kEntities) {
        const size_t n = std::strlen(ent.name);
        if (text.compare(i, n, ent.name) == 0) {
          run += ent.text;
          i += n;
          done = true;
          break;
        }
      }
      // An ampersand that starts no known entity is kept as a character.
      if (!done) {
        run += c;
        ++i;
      }
      continue;
    }
    if (c == '\n') {
      flush();
      out->push_back({Token::kBreak, "", stack.back()});
      ++i;
      continue;
    }
    // Dropped, so a CR LF pair gives a single break.
    if (c == '\r') { ++i; continue; }
    // A tab counts as one space. Each blank gets its own token, so repeated spaces keep their
    // width inside a line.
    if (c == ' ' || c == '\t') {
      flush();
      out->push_back({Token::kSpace, " ", stack.back()});
      ++i;
      continue;
    }
    run += c;
    ++i;
  }
  flush();
}

// Measures in unscaled pixels. A missing font or a failed measurement gives 0, so that text adds
// nothing to the width of its line.
int TextWidth(TTF_Font* f, const std::string& s) {
  if (!f || s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Splits UTF-8 text into its code points.
std::vector<std::string> CodePoints(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    // The lead byte gives the length, so c3 a9 is one piece of two bytes. A stray continuation
    // byte becomes a piece of its own, and substr shortens a sequence that is cut off at the end.
    size_t n = 1;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0xf0) n = 4;
    else if (c >= 0xe0) n = 3;
    else if (c >= 0xc0) n = 2;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

// Text in one style, drawn as one quad. The texture stays null until Draw first needs it and goes
// away with the layout.
struct TTextGraphic::Run {
  Style style;
  std::string text;
  int x = 0, y = 0, w = 0, h = 0;  // in the line: x from the line start, y from its top
  boost::shared_ptr<TTexture> texture;
};

// The position is relative to the box, in unscaled pixels. Until the metrics are computed, a
// negative ascent on an empty line holds the font size it should take, for example -20.
struct TTextGraphic::Line {
  std::vector<Run> runs;
  int x = 0, y = 0, w = 0, h = 0, ascent = 0;
};

// The result belongs to the caller and goes back through Destroy. Nothing is measured here, and a
// size below 1 becomes 1.
TTextGraphic* TTextGraphic::Create(const std::string& text, int width, int height, int align,
                                   const std::string& family, int size, const TColor& color) {
  TTextGraphic* t = new TTextGraphic();
  t->mText = text;
  t->mBoxW = width;
  t->mBoxH = height;
  t->mAlign = align;
  t->mFamily = family;
  t->mSize = size > 0 ? size : 1;
  t->mColor = color;
  return t;
}

void TTextGraphic::Destroy(TTextGraphic* graphic) { delete graphic; }

// Defaulted here because Line, which mLines points to, has to be a complete type when it is
// deleted.
TTextGraphic::~TTextGraphic() = default;

// Unchanged text keeps the layout and the run textures; new text discards both at the next Layout.
void TTextGraphic::SetText(const std::string& text) {
  if (text == mText) return;
  mText = text;
  mDirty = true;
}

// Text that is empty, only spaces or a single line break gives 0.
int TTextGraphic::GetLineCount() {
  Layout();
  return int(mLines.size());
}

// Returns the path for a family, or an empty string. Either answer is remembered, so a family
// without a file is not searched for again until the table is cleared.
std::string TTextGraphic::ResolveFontFile(const std::string& family) {
  // Open fonts stay, as they are keyed by resolved path and not by family.
  if (LookupRoot() != fw::Content::Root()) {
    FamilyFiles().clear();
    LookupRoot() = fw::Content::Root();
  }
  auto it = FamilyFiles().find(family);
  if (it != FamilyFiles().end()) return it->second;
  std::string file;
  // The content pack's own fonts come first.
  if (!family.empty() && family.find('/') == std::string::npos &&
      family.find('\\') == std::string::npos) {
    // The name is tried with the extensions as written and then in lower case, so Title also finds
    // fonts/title.ttf where file names are case-sensitive. A family holding a slash or backslash
    // goes straight to fontconfig.
    const std::string names[] = {family, Lower(family)};
    for (const std::string& n : names) {
      for (const char* ext : {".ttf", ".otf", ".ttc", ".TTF", ".OTF"}) {
        const std::string p = "fonts/" + n + ext;
        if (TFile::Exists(p)) {
          file = fw::Content::Resolve(p);
          break;
        }
      }
      if (!file.empty()) break;
    }
  }
  if (file.empty()) {
    // Then the system's fonts: fontconfig picks the nearest match for the family.
    if (FcInit()) {
      FcPattern* pat =
          FcNameParse(reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
      if (pat) {
        // Fontconfig wants both substitutions applied to the pattern before it is matched.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pat, &result);
        if (match) {
          // This will point into match, so the path is copied to file before the pattern is
          // destroyed.
          FcChar8* path = nullptr;
          if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
          FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
      }
    }
    if (file.empty()) WriteDbg("No font file for the family '%s'", family.c_str());
  }
  FamilyFiles()[family] = file;
  return file;
}

// Makes the handles given out by OpenFont invalid. The emptied table also tells OpenFont to drop
// its quick table, after which fonts are opened afresh.
void TTextGraphic::ReleaseFonts() {
  for (auto& f : OpenFonts())
    if (f.second) TTF_CloseFont(f.second);
  OpenFonts().clear();
  FamilyFiles().clear();
}

// Works in three passes: words are wrapped into lines, lines get their metrics and runs their
// offsets, and then alignment moves the lines and the bounds are taken.
void TTextGraphic::Layout() {
  if (!mDirty) return;
  mDirty = false;
  mLines.clear();
  mBounds = TRect();
  Style base;
  base.family = mFamily;
  base.size = mSize;
  std::vector<Token> tokens;
  Tokenize(mText, base, &tokens);

  auto newLine = [&]() { mLines.emplace_back(new Line()); };
  auto lineWidth = [&](const Line& l) {
    int w = 0;
    for (const Run& r : l.runs) w += TextWidth(OpenFont(r.style.family, r.style.size), r.text);
    return w;
  };
  // Appends text in a style to the line, joining the last run when the style matches.
  auto append = [&](Line& l, const Style& s, const std::string& text) {
    // Joining keeps a stretch of equal style in one run, and so in one texture.
    if (!l.runs.empty() && l.runs.back().style == s) l.runs.back().text += text;
    else {
      Run r;
      r.style = s;
      r.text = text;
      l.runs.push_back(r);
    }
  };
  bool endedByBreak = false;
  newLine();
  // Spaces wait here until a word follows on the same line. They are dropped before a break, at a
  // wrap and at the start of a line, so no line begins or ends with them.
  std::vector<Token> pendingSpaces;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind == Token::kBreak) {
      // The minus sign marks the value as a font size; the metrics pass below turns it into a
      // height.
      if (mLines.back()->runs.empty()) mLines.back()->ascent = -t.style.size;  // style for height
      newLine();
      pendingSpaces.clear();
      endedByBreak = true;
      continue;
    }
    if (t.kind == Token::kSpace) {
      pendingSpaces.push_back(t);
      continue;
    }
    endedByBreak = false;
    // A word: this text token and the text tokens glued to it.
    std::vector<const Token*> word{&t};
    while (i + 1 < tokens.size() && tokens[i + 1].kind == Token::kText) word.push_back(&tokens[++i]);
    Line& line = *mLines.back();
    // The word is tried on a copy with the waiting spaces in front, and the copy replaces the line
    // only if it fits.
    Line trial = line;
    if (!trial.runs.empty())
      for (const Token& s : pendingSpaces) append(trial, s.style, s.text);
    for (const Token* w : word) append(trial, w->style, w->text);
    pendingSpaces.clear();
    if (lineWidth(trial) <= mBoxW) {
      line = trial;
      continue;
    }
    Line fresh;
    for (const Token* w : word) append(fresh, w->style, w->text);
    // A line that is still empty is reused, so a long first word leaves no blank line above it.
    if (!line.runs.empty()) newLine();  // the word starts the next line
    if (lineWidth(fresh) <= mBoxW) {
      *mLines.back() = fresh;
      continue;
    }
    // A word wider than the box on a line of its own: cut it between characters.
    Line* l = mLines.back().get();
    l->runs.clear();
    for (const Token* w : word) {
      for (const std::string& cp : CodePoints(w->text)) {
        Line attempt = *l;
        append(attempt, w->style, cp);
        // The first character is taken even if it alone exceeds the box; otherwise a very narrow
        // box would leave an empty line before it.
        if (!l->runs.empty() && lineWidth(attempt) > mBoxW) {
          newLine();
          l = mLines.back().get();
          append(*l, w->style, cp);
        } else {
          *l = attempt;
        }
      }
    }
  }
  // A break at the very end ends the last line; it does not open an empty one.
  if (endedByBreak && mLines.size() > 1 && mLines.back()->runs.empty()) mLines.pop_back();
  // With nothing to show there are no lines at all. By contrast, a letter followed by two line
  // breaks gives two lines, the second one blank.
  if (mLines.size() == 1 && mLines[0]->runs.empty()) mLines.clear();

  // Metrics, positions and alignment.
  int y = 0, total = 0;
  for (auto& lp : mLines) {
    Line& l = *lp;
    int ascent = 0, height = 0, x = 0;
    if (l.runs.empty()) {
      // An empty line between breaks is as tall as its font.
      TTF_Font* f = OpenFont(mFamily, l.ascent < 0 ? -l.ascent : mSize);
      if (f) {
        ascent = TTF_FontAscent(f);
        height = TTF_FontLineSkip(f);
      }
    }
    // The tallest ascent must be known before any run can be placed, hence two loops over the
    // runs.
    for (Run& r : l.runs) {
      TTF_Font* f = OpenFont(r.style.family, r.style.size);
      if (!f) continue;
      ascent = std::max(ascent, TTF_FontAscent(f));
      height = std::max(height, TTF_FontLineSkip(f));
      r.w = TextWidth(f, r.text);
      r.h = TTF_FontHeight(f);
    }
    for (Run& r : l.runs) {
      TTF_Font* f = OpenFont(r.style.family, r.style.size);
      r.x = x;
      // Lowers smaller fonts onto the common baseline: with ascents of 20 and 12 the smaller run
      // starts 8 pixels down.
      r.y = f ? ascent - TTF_FontAscent(f) : 0;
      x += r.w;
    }
    l.ascent = ascent;
    l.w = x;
    l.h = height;
    l.y = y;
    y += height;
    total += height;
  }
  int offY = 0;
  // A box of 100 and text of 60 give an offset of 20 when centred and 40 at the bottom. Text
  // taller than the box gets a negative offset and sticks out at the top.
  if (mAlign & kAlignVCenter) offY = (mBoxH - total) / 2;
  else if (mAlign & kAlignBottom) offY = mBoxH - total;
  int left = 0, right = 0;
  bool first = true;
  for (auto& lp : mLines) {
    Line& l = *lp;
    if (mAlign & kAlignHCenter) l.x = (mBoxW - l.w) / 2;
    else if (mAlign & kAlignRight) l.x = mBoxW - l.w;
    else l.x = 0;
    l.y += offY;
    // Blank lines count towards the height but must not stretch the horizontal bounds.
    if (l.runs.empty()) continue;
    if (first || l.x < left) left = l.x;
    if (first || l.x + l.w > right) right = l.x + l.w;
    first = false;
  }
  if (!mLines.empty()) {
    // With blank lines only, the bounds have no width but still a position.
    if (first) left = right = mLines[0]->x;
    mBounds = TRect(left, offY, right, offY + total);
  }
}

// The result is relative to the box, scaled and then cut towards zero.
void TTextGraphic::GetTextBounds(TRect& rect, float scale) {
  Layout();
  rect = TRect(int(mBounds.left * scale), int(mBounds.top * scale), int(mBounds.right * scale),
               int(mBounds.bottom * scale));
}

// Draws from firstLine on. Only the top left corner of rect is used, and nothing here clips to it.
// A firstLine past the end draws nothing and a negative one counts as 0.
void TTextGraphic::Draw(const TRect& rect, float scale, int firstLine, float alpha,
                        TTexture* target) {
  TRenderer* r = TRenderer::GetInstance();
  if (!r) return;
  Layout();
  if (mLines.empty() || firstLine >= int(mLines.size())) return;
  if (firstLine < 0) firstLine = 0;
  // This alpha applies to runs with a colour of their own too.
  const float a = mColor.a * alpha;
  if (a <= 0.0f) return;
  bool intoTarget = false;
  if (target) {
    intoTarget = r->BeginRenderTarget(target, TRenderer::kTargetKeep);
    if (!intoTarget) return;
  }
  if (!r->IsDrawing()) return;
  const int blend = r->GetBlendMode();
  r->SetBlendMode(TRenderer::kBlendNormal);
  // Lines scrolled away move the rest up into their place.
  const int scrollY = mLines[firstLine]->y - mLines[0]->y;
  for (size_t li = size_t(firstLine); li < mLines.size(); ++li) {
    Line& l = *mLines[li];
    for (Run& run : l.runs) {
      // A run is rendered once in white and tinted by the colour of its quad, so another alpha or
      // scale needs no new rendering. A run that fails is skipped and tried again at the next
      // Draw.
      if (!run.texture) {
        TTF_Font* f = OpenFont(run.style.family, run.style.size);
        if (!f || run.text.empty()) continue;
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, run.text.c_str(), white);
        if (!s) continue;
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!c) continue;
        // Surface rows may be padded up to the pitch, while FromPixels takes them packed, so they
        // are copied row by row.
        std::vector<uint32_t> px(size_t(c->w) * c->h);
        SDL_LockSurface(c);
        for (int yy = 0; yy < c->h; ++yy)
          std::memcpy(px.data() + size_t(yy) * c->w, static_cast<uint8_t*>(c->pixels) + yy * c->pitch,
                      size_t(c->w) * 4);
        SDL_UnlockSurface(c);
        run.texture = TTexture::FromPixels(c->w, c->h, px);
        SDL_FreeSurface(c);
        if (!run.texture) continue;
      }
      const TColor rgb = run.style.hasColor ? run.style.color : mColor;
      const TColor32 col(TColor(rgb.r, rgb.g, rgb.b, a));
      const float x0 = rect.left + (l.x + run.x) * scale;
      const float y0 = rect.top + (l.y - scrollY + run.y) * scale;
      const float w = float(run.texture->GetWidth()), h = float(run.texture->GetHeight());
      const TVec2 corners[4] = {TVec2(x0, y0), TVec2(x0 + w * scale, y0),
                                TVec2(x0 + w * scale, y0 + h * scale), TVec2(x0, y0 + h * scale)};
      r->DrawQuadTexels(run.texture.get(), corners, 0, 0, w, h, col);
    }
  }
  r->SetBlendMode(blend);
  if (intoTarget) r->EndRenderTarget();
}
