// Text graphics: UTF-8 text with a little markup, wrapped in a box, aligned, drawn
// through SDL_ttf glyph runs.
//
// Markup: "<br>" (also "<br/>") breaks the line, as does "\n";
// <font size="N" color="#RRGGBB" face="Family">...</font> changes the size, colour or
// family of the enclosed text (attributes optional, tags nest); "&lt;", "&gt;", "&amp;",
// "&quot;" and "&nbsp;" stand for their characters. Other tags are dropped.
//
// Align codes (bits): horizontal 0 left, 1 centred, 2 right; vertical 0 top,
// 4 centred, 8 bottom. So 0 top-left, 1 top-centred, 5 centred both ways.
//
// Families resolve to font files: "fonts/<family>.ttf" (or .otf, .ttc) in the content
// first, then fontconfig; see docs/content.md.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/types.h"

class TTexture;

class TTextGraphic {
 public:
  enum Align {
    kAlignLeft = 0, kAlignHCenter = 1, kAlignRight = 2,
    kAlignTop = 0, kAlignVCenter = 4, kAlignBottom = 8,
  };

  // A new text graphic the caller owns (release it with Destroy). `width` and `height`
  // are the box the text wraps and aligns in; `size` is the font size in pixels.
  static TTextGraphic* Create(const std::string& text, int width, int height, int align,
                              const std::string& family, int size, const TColor& color);
  static void Destroy(TTextGraphic* graphic);

  void SetText(const std::string& text);
  const std::string& GetText() const { return mText; }
  void SetColor(const TColor& color) { mColor = color; }
  const TColor& GetColor() const { return mColor; }
  int GetWidth() const { return mBoxW; }
  int GetHeight() const { return mBoxH; }
  int GetAlign() const { return mAlign; }
  const std::string& GetFamily() const { return mFamily; }
  int GetSize() const { return mSize; }
  // Number of laid-out lines.
  int GetLineCount();

  // The rectangle the laid-out lines cover (from the first line's top to the last line's
  // bottom, from the leftmost line start to the rightmost line end), relative to the
  // box's top-left corner, multiplied by `scale`.
  void GetTextBounds(TRect& rect, float scale = 1.0f);

  // Draws the text with the box's top-left corner at rect's top-left (the box size is
  // the one given at creation; rect's other edges are not used), scaled by `scale` about
  // that corner, from line `firstLine` on (0: all), with the colour's alpha multiplied by
  // `alpha`. With a render-target `target` the text goes into that texture instead of
  // the current target.
  void Draw(const TRect& rect, float scale = 1.0f, int firstLine = 0, float alpha = 1.0f,
            TTexture* target = nullptr);

  // Font file for a family ("" when none at all can be found).
  static std::string ResolveFontFile(const std::string& family);
  // Frees the open fonts and forgets the family lookups (fonts reopen on use; text
  // graphics laid out before keep their glyphs until their text changes).
  static void ReleaseFonts();

  ~TTextGraphic();

 private:
  TTextGraphic() = default;
  struct Run;
  struct Line;
  void Layout();

  std::string mText;
  int mBoxW = 0, mBoxH = 0, mAlign = 0, mSize = 12;
  std::string mFamily;
  TColor mColor;
  bool mDirty = true;
  std::vector<std::unique_ptr<Line>> mLines;
  TRect mBounds;
};
