/*
 * Fetches localized text, opens dialogs, measures text and does small geometry, colour and 2D
 * drawing jobs for the screens. Nothing is cached here: the string table, window manager and sound
 * manager are looked up again on each call, and the drawing helpers work on the renderer they are
 * given. Text lookups signal failure with the table's missing marker, while the dialog and clock
 * helpers signal it with null. The one object with a lifetime is the 2D pass guard, whose flag
 * pairs a successful begin with a single end.
 */
#include "shell/helpers.h"

#include <climits>
#include <cmath>

#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/stringtable.h"
#include "fw/text.h"
#include "fw/windowmanager.h"
#include "shell/fatal.h"
#include "shell/sound_manager.h"
#include "shell/table_readers.h"

namespace morvanto {
namespace {

TStringTable* Strings() {
  TPlatform* platform = TPlatform::GetInstance();
  return platform ? platform->GetStringTable() : nullptr;
}

// The text's laid-out bounds in a box of the given size.
TRect MeasureText(const std::string& text, int width, int height, int align,
                  const std::string& font, int size) {
  TTextGraphic* graphic =
      TTextGraphic::Create(text, width, height, align, font, size, TColor(1, 1, 1, 1));
  TRect bounds(0, 0, 0, 0);
  // Without a graphic the bounds stay empty, so both measuring functions answer 0.
  if (!graphic) return bounds;
  graphic->GetTextBounds(bounds, 1.0f);
  TTextGraphic::Destroy(graphic);
  return bounds;
}

// A plain cast would wrap a negative extent: -3 would become 4294967293 with 32-bit ints.
unsigned NonNegative(int v) { return v > 0 ? static_cast<unsigned>(v) : 0u; }

}  // namespace

// ---- localized text ------------------------------------------------------------------------

std::string GetLocalizedString(const std::string& key, const std::string& a1,
                               const std::string& a2, const std::string& a3) {
  TStringTable* table = Strings();
  // The same marker stands for a missing table and a missing key, so callers need only one test.
  if (!table) return TStringTable::kMissing;
  return table->GetString(key, a1, a2, a3, "", "");
}

std::string GetLocalizedStringOr(const std::string& key, const std::string& fallbackKey,
                                 const std::string& a1, const std::string& a2,
                                 const std::string& a3) {
  TStringTable* table = Strings();
  std::string text;
  if (table) {
    // The first key may well be missing on purpose: do not log it.
    const bool wasQuiet = table->IsQuietMissing();
    table->SetQuietMissing(true);
    text = GetLocalizedString(key, a1, a2, a3);
    // Restored before the fallback lookup, so a missing fallback key is handled under the caller's
    // own setting.
    table->SetQuietMissing(wasQuiet);
  } else {
    text = TStringTable::kMissing;
  }
  // Missing is recognised by comparing the text itself, so an entry whose text equals the marker
  // also leads to the fallback.
  if (text == TStringTable::kMissing) text = GetLocalizedString(fallbackKey, a1, a2, a3);
  return text;
}

// ---- dialogs -------------------------------------------------------------------------------

TDialog* DisplayDialogCentered(TWindow* window, const std::string& name,
                               const std::string& script, const std::string& text1,
                               const std::string& text2) {
  TWindowManager* wm = TWindowManager::GetInstance();
  TDialog* dialog = wm->DisplayDialog(script, text1, text2, name);
  if (!dialog) return nullptr;  // the window manager has logged why
  const TRect outer = (window ? window : wm->GetRoot())->GetWindowRect();
  const TRect inner = dialog->GetWindowRect();
  // Each half is truncated separately: an outer width of 800 and an inner one of 301 give 400 -
  // 150 = 250, where halving the difference would give 249.
  dialog->SetWindowPos(outer.GetWidth() / 2 - inner.GetWidth() / 2,
                       outer.GetHeight() / 2 - inner.GetHeight() / 2);
  wm->InvalidateScreen();
  return dialog;
}

TDialog* DisplayDialog(TWindow*, const std::string& name, const std::string& script,
                       const std::string& text1, const std::string& text2) {
  return TWindowManager::GetInstance()->DisplayDialog(script, text1, text2, name);
}

TDialog* ShowRequester(TWindow* window, const std::string& text, bool betterFrame,
                       bool grandpaImage, const std::string& title) {
  FatalIf(betterFrame && grandpaImage,
          "Currently the requester can only have a better frame or grandpa image.");
  // The prefix ends in "|" ahead of the title: betterFrame with the title "Save" sends
  // "better|Save", and neither flag sends just "Save".
  const char* frame = betterFrame ? "better|" : grandpaImage ? "grandpa|" : "";
  return DisplayDialogCentered(window, "requester", "scripts/requester.lua", "#" + text,
                               frame + title);
}

// ---- time base -----------------------------------------------------------------------------

TClock* GetParentModalClock(TWindow* window) {
  TModalWindow* modal = window ? window->FindParentModal() : nullptr;
  return modal ? modal->GetClock() : nullptr;
}

// ---- text measuring ------------------------------------------------------------------------

unsigned GetTextHeight(const std::string& text, int width, int height, int align,
                       const std::string& font, int size) {
  const TRect bounds = MeasureText(text, width, height, align, font, size);
  return NonNegative(bounds.bottom - bounds.top);
}

unsigned GetTextWidth(const std::string& text, int width, int height, int align,
                      const std::string& font, int size) {
  const TRect bounds = MeasureText(text, width, height, align, font, size);
  return NonNegative(bounds.right - bounds.left);
}

// ---- geometry and colour -------------------------------------------------------------------

TVec2 GetWindowCentre(const TWindow* window) {
  const TRect r = window->GetWindowRect();
  // Multiplying by 0.5f keeps the half pixel: edges 10 and 21 give 15.5.
  return TVec2(float(r.left + r.right) * 0.5f, float(r.top + r.bottom) * 0.5f);
}

TVec2 ToVec2(const TPoint& p) { return TVec2(float(p.x), float(p.y)); }

TPoint ToIntPoint(const TVec2& v) { return TPoint(TruncToInt(v.x), TruncToInt(v.y)); }

float GetIntVectorLength(const TPoint& p) { return ToVec2(p).Length(); }

float Clamp(float value, float low, float high) {
  // A NaN value fails both tests and is returned unchanged.
  if (low > value) return low;
  if (high < value) return high;
  return value;
}

float MapRange(float x, float inLow, float inHigh, float outLow, float outHigh) {
  // An empty input interval has no slope; it maps onto the start of the output.
  if (inHigh == inLow) return outLow;
  // The input interval must run upward. With inLow 10 and inHigh 0, an x below 10 gives outLow and
  // any other number outHigh, with no slope between.
  x = Clamp(x, inLow, inHigh);
  const float t = (x - inLow) / (inHigh - inLow);
  const float result = outLow + t * (outHigh - outLow);
  // Clamp needs its lower bound first, so a downward output swaps the ends. Mapping 5 from [0, 20]
  // onto 100..60 gives t = 0.25 and 90, clamped to [60, 100]. The clamp also catches rounding past
  // an end.
  return outLow <= outHigh ? Clamp(result, outLow, outHigh) : Clamp(result, outHigh, outLow);
}

TColor LerpColor(float t, const TColor& a, const TColor& b) {
  // A t outside 0..1 extrapolates: from 0.2 to 0.6, t = 1.5 gives 0.8.
  return TColor(a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b),
                a.a + t * (b.a - a.a));
}

// ---- sound ---------------------------------------------------------------------------------

void StopChannel555Sounds() {
  if (ExtendedSoundManager* sound = ExtendedSoundManager::GetInstance()) sound->StopChannel(555);
}

// ---- drawing -------------------------------------------------------------------------------

TRect ClipRect(TRenderer* renderer, const TRect& rect) {
  // Only computes the overlap; the renderer's own clipping rectangle is not changed here.
  return renderer->GetClippingRectangle().Intersect(rect);
}

void FillRect(TRenderer* renderer, const TRect& rect, const TColor& color) {
  TLitVertex verts[4];
  // The colour's alpha goes in once, as the quad's alpha.
  CreateVertsFromRect(verts, rect, TMat3::Identity(), TColor(color.r, color.g, color.b, 1.0f),
                      color.a);
  // Clears whatever texture an earlier draw left set, which would otherwise apply to this quad
  // too.
  renderer->SetTexture(static_cast<TTexture*>(nullptr));
  renderer->DrawVertices(TRenderer::kTriangleFan, TVertexSet(verts, 4));
}

Begin2dGuard::Begin2dGuard(TRenderer* renderer)
    : mRenderer(renderer ? renderer : TRenderer::GetInstance()) {
  // With no renderer at all the guard simply stays inactive, so callers test it before drawing.
  mBegun = mRenderer && mRenderer->Begin2d();
}

Begin2dGuard::~Begin2dGuard() { Release(); }

void Begin2dGuard::Release() {
  if (!mBegun) return;
  // Cleared before ending the pass, so the destructor does nothing after an explicit Release. A
  // set flag also implies that mRenderer is not null.
  mBegun = false;
  mRenderer->End2d();
}

}  // namespace morvanto
