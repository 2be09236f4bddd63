// Small free helpers that nearly every screen uses: localized texts, dialogs opened
// centred on a window, the generic requester, a screen's time base, text measuring, and
// geometry, colour and drawing helpers. They hold no state of their own.
#pragma once

#include <string>

#include "fw/types.h"

class TClock;
class TDialog;
class TRenderer;
class TWindow;

namespace morvanto {

// ---- localized text ------------------------------------------------------------------------

// The string table's text for `key` with the arguments substituted ("#####" for a key the
// table lacks).
std::string GetLocalizedString(const std::string& key, const std::string& a1 = "",
                               const std::string& a2 = "", const std::string& a3 = "");
// The text of `key`, or of `fallbackKey` when the table lacks `key` (and "#####" when it
// lacks both). The first lookup does not log the missing key.
std::string GetLocalizedStringOr(const std::string& key, const std::string& fallbackKey,
                                 const std::string& a1 = "", const std::string& a2 = "",
                                 const std::string& a3 = "");

// ---- dialogs -------------------------------------------------------------------------------

// Opens the dialog script as a modal window named `name` (the window manager owns it) and
// centres the dialog on `window`'s size: x = W/2 - w/2, y = H/2 - h/2, halves truncated
// toward zero (a dialog larger than the window gets a negative position). A null window
// centres on the whole screen. Null when the dialog could not be opened.
TDialog* DisplayDialogCentered(TWindow* window, const std::string& name,
                               const std::string& script, const std::string& text1,
                               const std::string& text2);
// The same, leaving the dialog where its script put it (`window` is not used).
TDialog* DisplayDialog(TWindow* window, const std::string& name, const std::string& script,
                       const std::string& text1, const std::string& text2);
// The generic requester ("scripts/requester.lua", dialog "requester") centred on `window`:
// first text "#" + text, second text "better|" or "grandpa|" (or nothing) + title. Both
// flags together are fatal.
TDialog* ShowRequester(TWindow* window, const std::string& text, bool betterFrame,
                       bool grandpaImage, const std::string& title);

// ---- time base -----------------------------------------------------------------------------

// The clock of the modal window that contains `window` (null when there is none): every
// screen measures its times on it, so pausing a modal window pauses what is inside it.
TClock* GetParentModalClock(TWindow* window);

// ---- text measuring ------------------------------------------------------------------------

// Height (bottom - top) and width (right - left) of the laid-out text's bounds in a text
// graphic made with these arguments and opaque white, at scale 1.
unsigned GetTextHeight(const std::string& text, int width, int height, int align,
                       const std::string& font, int size);
unsigned GetTextWidth(const std::string& text, int width, int height, int align,
                      const std::string& font, int size);

// ---- geometry and colour -------------------------------------------------------------------

// Centre of the window's rectangle: ((left + right) * 0.5, (top + bottom) * 0.5), the sums
// taken in integers.
TVec2 GetWindowCentre(const TWindow* window);
TVec2 ToVec2(const TPoint& p);
// Both coordinates truncated toward zero (saturating at the int range).
TPoint ToIntPoint(const TVec2& v);
float GetIntVectorLength(const TPoint& p);
// low when low > value; else high when high < value; else value. With low above high,
// every value up to low answers low.
float Clamp(float value, float low, float high);
// x clamped to [inLow, inHigh], mapped linearly onto [outLow, outHigh] (which may run
// downward), and clamped to that interval. An empty input interval answers outLow.
float MapRange(float x, float inLow, float inHigh, float outLow, float outHigh);
// a + t * (b - a) for each component, not clamped.
TColor LerpColor(float t, const TColor& a, const TColor& b);

// ---- sound ---------------------------------------------------------------------------------

// Stops the sounds that content scripts started on channel 555 (play_from_database); the
// scene screen calls it when it is left, so that none of them plays on into the next one.
void StopChannel555Sounds();

// ---- drawing -------------------------------------------------------------------------------

// The renderer's clipping rectangle intersected with `rect`.
TRect ClipRect(TRenderer* renderer, const TRect& rect);
// Draws `rect` as one untextured quad in `color` (its alpha is the quad's alpha) with an
// identity transform. The renderer is left with no texture set.
void FillRect(TRenderer* renderer, const TRect& rect, const TColor& color);

// Begins the renderer's 2D pass and remembers whether that worked, so that End2d runs
// exactly once, and only after a successful Begin2d: at Release or, failing that, when the
// guard goes out of scope.
class Begin2dGuard {
 public:
  // Null means TRenderer::GetInstance().
  explicit Begin2dGuard(TRenderer* renderer = nullptr);
  ~Begin2dGuard();
  Begin2dGuard(const Begin2dGuard&) = delete;
  Begin2dGuard& operator=(const Begin2dGuard&) = delete;

  // Whether the 2D pass is open (drawing is possible now).
  bool IsActive() const { return mBegun; }
  explicit operator bool() const { return mBegun; }
  void Release();

 private:
  TRenderer* mRenderer;
  bool mBegun = false;
};

}  // namespace morvanto
