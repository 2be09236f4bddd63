/*
 * Implements the stock controls of the window layer: buttons, sliders, text labels, pictures and a
 * one-line text field, plus the Lua function that reads a field. RegisterFrameworkControls makes
 * the types known to the window manager, which then builds them from styles. Each Init runs
 * TWindow::Init first, then loads pictures, and takes a missing size from one of them before
 * anything that depends on the size. Buttons and sliders register as mouse listeners on press, so
 * that the moves and the release reach them outside their rectangle too. Clicks and slider changes
 * travel up the parent chain as messages, while button and field commands run as Lua strings.
 */
#include "fw/controls.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "fw/debug.h"
#include "fw/renderer.h"
#include "fw/text.h"
#include "fw/texture.h"
#include "fw/windowmanager.h"

namespace {

// The largest magnitude of a style number that becomes a float (slider values, alpha).
constexpr double kMaxStyleFloat = 1e9;

// An absent or empty key gives null silently, since pictures are optional. A path that fails to
// load also gives null, but logs the window, path and key; callers carry on without the picture.
boost::shared_ptr<TTexture> LoadImage(TWindowStyle& style, const char* key) {
  const std::string path = style.GetString(key, "");
  if (path.empty()) return boost::shared_ptr<TTexture>();
  boost::shared_ptr<TTexture> t = TTexture::Get(path);
  if (!t) WriteDbg("Window '%s': image '%s' (%s) cannot be loaded",
                   style.GetString("name", "").c_str(), path.c_str(), key);
  return t;
}

// Draws a texture stretched over a rectangle of the current origin.
void DrawPicture(const boost::shared_ptr<TTexture>& texture, const TRect& rect,
                 const TColor& tint = TColor(), float alpha = 1.0f,
                 int blend = TRenderer::kBlendNormal) {
  TRenderer* r = TRenderer::GetInstance();
  // Begin2d comes last in the test, so every path that passes it reaches End2d below.
  if (!texture || !r || !r->Begin2d()) return;
  TLitVertex v[4];
  CreateVertsFromRect(v, rect, TMat3(), tint, alpha);
  // The old blend mode is put back after the draw, or an additive picture would change how later
  // windows are drawn.
  const int oldBlend = r->GetBlendMode();
  r->SetBlendMode(blend);
  r->SetTexture(texture);
  r->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
  r->SetTexture(static_cast<TTexture*>(nullptr));
  r->SetBlendMode(oldBlend);
  r->End2d();
}

// A window without a size in its style takes the size of its picture.
void SizeFromPicture(TWindow* w, const boost::shared_ptr<TTexture>& t) {
  const TRect r = w->GetWindowRect();
  if (!t || (r.GetWidth() > 0 && r.GetHeight() > 0)) return;
  // Only the missing side is taken from the picture, without keeping its proportions: a style with
  // just h = 50 and a 200x100 picture gives a 200x50 window.
  w->SetWindowSize(r.GetWidth() > 0 ? r.GetWidth() : t->GetWidth(),
                   r.GetHeight() > 0 ? r.GetHeight() : t->GetHeight());
}

// The point is in the window's own coordinates while the rectangle is in the parent's, so only its
// size is used. The far edges are outside: a width of 100 accepts x from 0 to 99.
bool Inside(const TWindow* w, const TPoint& p) {
  const TRect r = w->GetWindowRect();
  return p.x >= 0 && p.y >= 0 && p.x < r.GetWidth() && p.y < r.GetHeight();
}

// GetFieldText(name): the text of the top modal window's text field of that name.
int LuaGetFieldText(lua_State* L) {
  const char* name = lua_tostring(L, 1);
  TWindowManager* wm = TWindowManager::GetInstance();
  TModalWindow* top = wm ? wm->GetTopModalWindow() : nullptr;
  TWindow* w = top && name ? top->GetChildWindow(name, -1) : nullptr;
  // The IsKindOf test is what makes the downcast valid, as windows of other types can carry the
  // name. An unknown name, another type or no modal window gives an empty string, not nil.
  const std::string text =
      w && w->IsKindOf(TEdit::ClassId()) ? static_cast<TEdit*>(w)->GetText() : std::string();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// Bytes of the UTF-8 sequence a lead byte starts (1 for a stray continuation byte).
size_t Utf8SequenceLength(unsigned char lead) {
  // Looks at the lead byte alone, so the result may reach past the end of a cut-off string; a
  // caller that copies bytes must limit it, as TEdit::SetText does.
  return lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
}

// Writes the lead byte, then six bits per continuation byte: U+20AC becomes E2 82 AC. It checks
// nothing itself; OnChar filters out surrogates and values past 0x10ffff with IsPrintable first.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xc0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += char(0xe0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  } else {
    out += char(0xf0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3f));
    out += char(0x80 | ((cp >> 6) & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  }
}

// What a name may contain: no control characters, no surrogates, nothing past Unicode.
bool IsPrintable(uint32_t cp) {
  if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0)) return false;
  if (cp >= 0xd800 && cp <= 0xdfff) return false;
  return cp <= 0x10ffff;
}

}  // namespace

// Must run before a style naming one of these types is built, since the manager answers null for
// an unknown type.
void RegisterFrameworkControls(TWindowManager* manager) {
  if (!manager) return;
  manager->AddWindowType("TButton", &TButton::Factory);
  manager->AddWindowType("TSlider", &TSlider::Factory);
  manager->AddWindowType("TText", &TText::Factory);
  manager->AddWindowType("TImage", &TImage::Factory);
  manager->AddWindowType("TEdit", &TEdit::Factory);
  if (TScript* script = manager->GetScript()) {
    lua_State* L = script->GetState();
    lua_pushcfunction(L, LuaGetFieldText);
    lua_setfield(L, LUA_GLOBALSINDEX, "GetFieldText");
  }
}

// ---------------------------------------------------------------------------------------
// Labels

TControlLabel::~TControlLabel() {
  if (mGraphic) TTextGraphic::Destroy(mGraphic);
}

// The current members serve as defaults, so an absent key keeps what the label already had. The
// colour key is a parameter because the controls name it differently in their styles.
void TControlLabel::Init(TWindowStyle& style, const char* colorKey) {
  mText = style.GetString("text", mText);
  mFamily = style.GetString("font", mFamily);
  mSize = style.GetInt("font_size", mSize);
  mAlign = style.GetInt("align", mAlign);
  mColor = style.GetColor(colorKey, mColor);
}

// Updates the cached graphic in place if there is one; otherwise the stored text is used when Draw
// creates it.
void TControlLabel::SetText(const std::string& text) {
  mText = text;
  if (mGraphic) mGraphic->SetText(text);
}

void TControlLabel::SetColor(const TColor& color) {
  mColor = color;
  if (mGraphic) mGraphic->SetColor(color);
}

void TControlLabel::Draw(int w, int h, float alpha) {
  if (mText.empty() || w <= 0 || h <= 0) return;
  // The graphic is laid out for a fixed box, so it is made at the first draw, when the size is
  // known, and again whenever the size differs.
  if (!mGraphic || mGraphicW != w || mGraphicH != h) {
    if (mGraphic) TTextGraphic::Destroy(mGraphic);
    mGraphic = TTextGraphic::Create(mText, w, h, mAlign, mFamily, mSize, mColor);
    mGraphicW = w;
    mGraphicH = h;
  }
  if (mGraphic) mGraphic->Draw(TRect(0, 0, w, h), 1.0f, 0, alpha);
}

// ---------------------------------------------------------------------------------------
// TButton

FW_DEFINE_WINDOW(TButton, TWindow)

TButton::TButton() { SetFlags(GetFlags() | kClickable); }

TButton::~TButton() {
  // OnMouseDown hands the manager a raw pointer to this button, and the button may be destroyed
  // before the release arrives.
  if (TWindowManager* wm = TWindowManager::GetInstance()) wm->RemoveMouseListener(this);
}

void TButton::Init(TWindowStyle& style) {
  TWindow::Init(style);
  static const char* const kKeys[8] = {
      "image",    "over_image",    "pressed_image",    "disabled_image",
      "on_image", "on_over_image", "on_pressed_image", "on_disabled_image"};
  // The order of kKeys must match the state numbers, because mImages is indexed by state, with
  // kOnOffset added for the on pictures.
  for (int i = 0; i < 8; ++i) mImages[i] = LoadImage(style, kKeys[i]);
  SizeFromPicture(this, GetStateTexture(kNormal));
  mLabel.Init(style);
  mCheckBox = style.GetBool("checkbox", false);
  mOn = style.GetBool("on", false);
  mCommand = style.GetString("command", "");
  SetEnabled(style.GetBool("clickable", true));
}

// Sends no message, so a script or handler may set the state without causing a click; Click sends
// its message itself.
void TButton::SetOn(bool on) {
  if (mOn == on) return;
  mOn = on;
  if (TWindowManager* wm = TWindowManager::GetInstance()) wm->InvalidateScreen();
}

void TButton::SetEnabled(bool enabled) {
  SetFlags(enabled ? (GetFlags() | kClickable) : (GetFlags() & ~uint32_t(kClickable)));
}

// Disabled wins over pressed, and pressed over hover. A press dragged off the button stops looking
// pressed but stays armed, and looks pressed again when the pointer returns.
int TButton::GetDrawState() const {
  int s = kNormal;
  if (!IsEnabled()) s = kDisabled;
  else if (mPressed && mInside) s = kPressed;
  else if (mHover) s = kOver;
  return s + (mOn ? kOnOffset : 0);
}

boost::shared_ptr<TTexture> TButton::GetStateTexture(int state) const {
  // Each state falls back along its chain: pressed -> over -> normal, disabled -> normal;
  // an on state tries the on pictures first, then the off ones.
  static const int kChains[4][3] = {{kNormal, -1, -1}, {kOver, kNormal, -1},
                                    {kPressed, kOver, kNormal}, {kDisabled, kNormal, -1}};
  if (state < 0 || state >= 8) return boost::shared_ptr<TTexture>();
  const int base = state % kOnOffset;
  // The whole on chain is searched before the off one. With only "on_image" and "pressed_image"
  // given, a pressed button that is on shows "on_image", not "pressed_image".
  for (int pass = state >= kOnOffset ? 0 : 1; pass < 2; ++pass)
    for (int k : kChains[base])
      if (k >= 0 && mImages[k + (pass == 0 ? kOnOffset : 0)])
        return mImages[k + (pass == 0 ? kOnOffset : 0)];
  return boost::shared_ptr<TTexture>();
}

void TButton::Draw() {
  const TRect r = GetWindowRect();
  const TRect box(0, 0, r.GetWidth(), r.GetHeight());
  const int state = GetDrawState();
  const bool disabled = state % kOnOffset == kDisabled;
  // Without a picture of its own, the disabled state shows the normal one dimmed.
  const bool ownDisabled = mImages[kDisabled] || (mOn && mImages[kDisabled + kOnOffset]);
  DrawPicture(GetStateTexture(state), box, TColor(), disabled && !ownDisabled ? 0.5f : 1.0f);
  TRenderer* ren = TRenderer::GetInstance();
  if (ren && ren->Begin2d()) {
    mLabel.Draw(box.GetWidth(), box.GetHeight(), disabled ? 0.5f : 1.0f);
    ren->End2d();
  }
}

bool TButton::OnMouseDown(const TPoint& point) {
  if (!IsEnabled() || !IsVisible() || !Inside(this, point)) return false;
  mPressed = true;
  mInside = true;
  // The release comes here wherever it happens.
  if (TWindowManager* wm = TWindowManager::GetInstance()) {
    wm->AddMouseListener(this);
    wm->InvalidateScreen();
  }
  return true;
}

bool TButton::OnMouseMove(const TPoint& point) {
  const bool inside = Inside(this, point);
  // mInside follows the pointer only during a press; the manager keeps sending moves then, even
  // from outside the button.
  if (mPressed) mInside = inside;
  if (inside != mHover) {
    mHover = inside;
    if (TWindowManager* wm = TWindowManager::GetInstance()) wm->InvalidateScreen();
  }
  return inside;
}

void TButton::OnMouseLeave() {
  mHover = false;
  if (TWindowManager* wm = TWindowManager::GetInstance()) wm->InvalidateScreen();
}

bool TButton::OnMouseUp(const TPoint& point) {
  if (!mPressed) return false;
  // The press is ended and the listener removed before Click, because Click runs handlers and
  // scripts that may pop this window or open another.
  mPressed = false;
  mInside = false;
  if (TWindowManager* wm = TWindowManager::GetInstance()) {
    wm->RemoveMouseListener(this);
    wm->InvalidateScreen();
  }
  // A press dragged off the button and released elsewhere is no click.
  if (Inside(this, point) && IsEnabled()) Click();
  return true;
}

void TButton::Click() {
  // The box is toggled before the message goes out, so handlers and the command see the new state.
  if (mCheckBox) SetOn(!mOn);
  TMessage m;
  m.mType = TMessage::kButtonPress;
  m.mName = GetName();
  m.mSource = this;
  // The message lives on this stack frame; a handler must not keep its pointer after returning.
  SendMessageUp(&m);
  // The window may have been popped by the message; popped windows live until the event
  // is over, so the command still runs on a live button.
  if (!mCommand.empty()) {
    if (TWindowManager* wm = TWindowManager::GetInstance())
      if (TScript* s = wm->GetScript()) s->DoLuaString(mCommand.c_str());
  }
}

// ---------------------------------------------------------------------------------------
// TSlider

FW_DEFINE_WINDOW(TSlider, TWindow)

TSlider::TSlider() = default;

void TSlider::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mTrack = LoadImage(style, "track");
  mThumb = LoadImage(style, "thumb");
  mThumbOver = LoadImage(style, "thumb_over");
  SizeFromPicture(this, mTrack);
  mVertical = style.GetBool("vertical", false);
  // Values stay far inside a float, so their differences and scaled positions do too.
  mMin = float(style.GetNumberWithin("min", 0.0, -kMaxStyleFloat, kMaxStyleFloat));
  mMax = float(style.GetNumberWithin("max", 1.0, -kMaxStyleFloat, kMaxStyleFloat));
  // SetValue clamps between mMin and mMax and relies on this order, so a style with min = 10 and
  // max = 0 becomes the range 0 to 10.
  if (mMax < mMin) std::swap(mMin, mMax);
  const TRect r = GetWindowRect();
  // A thumb without a size of its own is a square as thick as the track.
  const int thick = mVertical ? r.GetWidth() : r.GetHeight();
  // The limits apply only to a number given in the style; the default from the picture or the
  // track's thickness is used as it is.
  mThumbW = style.GetInt("thumb_w", mThumb ? mThumb->GetWidth() : thick, 0, kMaxWindowCoordinate);
  mThumbH = style.GetInt("thumb_h", mThumb ? mThumb->GetHeight() : thick, 0, kMaxWindowCoordinate);
  // Gives SetValue a valid old value to compare with. Notification is off, so building a slider
  // sends no message. With a range of 0 to 10, a style value of 15 starts at 10.
  mValue = mMin;
  SetValue(float(style.GetNumberWithin("value", mMin, -kMaxStyleFloat, kMaxStyleFloat)), false);
}

TRect TSlider::GetThumbRect() const {
  const TRect r = GetWindowRect();
  // An empty range would divide by zero; its thumb rests at the minimum end instead.
  const float span = mMax > mMin ? (mValue - mMin) / (mMax - mMin) : 0.0f;
  if (mVertical) {
    // The top is the maximum, as on a mixing desk.
    const int travel = std::max(0, r.GetHeight() - mThumbH);
    // A vertical slider 200 high with a 20 high thumb has 180 of travel; at a quarter of the range
    // the top is 180 * 0.75 = 135.
    const int top = int(std::lround(float(travel) * (1.0f - span)));
    const int left = (r.GetWidth() - mThumbW) / 2;
    return TRect(left, top, left + mThumbW, top + mThumbH);
  }
  const int travel = std::max(0, r.GetWidth() - mThumbW);
  const int left = int(std::lround(float(travel) * span));
  const int top = (r.GetHeight() - mThumbH) / 2;
  return TRect(left, top, left + mThumbW, top + mThumbH);
}

// The inverse of GetThumbRect: subtracting mGrab turns the pointer position into the thumb's
// leading edge, so both must use the same travel and direction. Without room to travel, the answer
// is mMin.
float TSlider::ValueAt(const TPoint& point) const {
  const TRect r = GetWindowRect();
  float u;
  if (mVertical) {
    const int travel = r.GetHeight() - mThumbH;
    u = travel > 0 ? 1.0f - float(point.y - mGrab) / float(travel) : 0.0f;
  } else {
    const int travel = r.GetWidth() - mThumbW;
    // With a width of 220, a 20 wide thumb and mGrab = 10, a pointer at x = 110 gives (110 - 10) /
    // 200 = 0.5, the middle of the range.
    u = travel > 0 ? float(point.x - mGrab) / float(travel) : 0.0f;
  }
  // Drags go on outside the slider, so the raw fraction can leave 0 to 1.
  u = std::max(0.0f, std::min(1.0f, u));
  return mMin + (mMax - mMin) * u;
}

void TSlider::SetValue(float value, bool notify) {
  // A NaN would otherwise come out of the clamp below as mMax, because its comparisons are false.
  if (std::isnan(value)) return;
  value = std::max(mMin, std::min(mMax, value));
  // Drag moves that leave the value unchanged stop here, so handlers hear only of real changes.
  if (value == mValue) return;
  // Stored before the message is sent, so a handler that asks the slider gets the new value.
  mValue = value;
  if (TWindowManager* wm = TWindowManager::GetInstance()) wm->InvalidateScreen();
  if (!notify) return;
  TMessage m;
  m.mType = TMessage::kSliderChange;
  m.mName = GetName();
  m.mSource = this;
  m.mValue = mValue;
  SendMessageUp(&m);
}

void TSlider::Draw() {
  const TRect r = GetWindowRect();
  DrawPicture(mTrack, TRect(0, 0, r.GetWidth(), r.GetHeight()));
  DrawPicture(mHover && mThumbOver ? mThumbOver : mThumb, GetThumbRect());
}

bool TSlider::OnMouseDown(const TPoint& point) {
  if (!IsVisible() || !Inside(this, point)) return false;
  const TRect thumb = GetThumbRect();
  mDragging = true;
  if (thumb.IsInside(point)) {
    // Grabbed: the thumb keeps its place under the pointer.
    mGrab = mVertical ? point.y - thumb.top : point.x - thumb.left;
  } else {
    // A click on the track brings the thumb's middle there.
    mGrab = mVertical ? mThumbH / 2 : mThumbW / 2;
    // ValueAt reads mGrab, so it has to be set first. The jump already notifies, before any drag.
    SetValue(ValueAt(point), true);
  }
  if (TWindowManager* wm = TWindowManager::GetInstance()) wm->AddMouseListener(this);
  return true;
}

bool TSlider::OnMouseMove(const TPoint& point) {
  mHover = Inside(this, point);
  if (!mDragging) return mHover;
  SetValue(ValueAt(point), true);
  return true;
}

bool TSlider::OnMouseUp(const TPoint& point) {
  if (!mDragging) return false;
  // The release position counts as the last drag step, in case no move event came for it.
  SetValue(ValueAt(point), true);
  mDragging = false;
  if (TWindowManager* wm = TWindowManager::GetInstance()) wm->RemoveMouseListener(this);
  return true;
}

// ---------------------------------------------------------------------------------------
// TText and TImage

FW_DEFINE_WINDOW(TText, TWindow)

TText::TText() { SetFlags(GetFlags() | kIgnoreMouse); }

void TText::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mLabel.Init(style, "color");
}

void TText::Draw() {
  TRenderer* r = TRenderer::GetInstance();
  if (!r || !r->Begin2d()) return;
  mLabel.Draw(GetWindowRect().GetWidth(), GetWindowRect().GetHeight());
  r->End2d();
}

FW_DEFINE_WINDOW(TImage, TWindow)

TImage::TImage() { SetFlags(GetFlags() | kIgnoreMouse); }

void TImage::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mTexture = LoadImage(style, "image");
  SizeFromPicture(this, mTexture);
  mTint = style.GetColor("color", TColor());
  mAlpha = float(style.GetNumberWithin("alpha", 1.0, -kMaxStyleFloat, kMaxStyleFloat));
  // Any value other than "additive" means normal blending.
  mBlend = style.GetString("blend", "normal") == "additive" ? TRenderer::kBlendAdditive
                                                            : TRenderer::kBlendNormal;
}

void TImage::Draw() {
  const TRect r = GetWindowRect();
  DrawPicture(mTexture, TRect(0, 0, r.GetWidth(), r.GetHeight()), mTint, mAlpha, mBlend);
}

// ---------------------------------------------------------------------------------------
// TEdit

FW_DEFINE_WINDOW(TEdit, TWindow)

TEdit::~TEdit() {
  if (mGraphic) TTextGraphic::Destroy(mGraphic);
}

void TEdit::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mImage = LoadImage(style, "image");
  SizeFromPicture(this, mImage);
  mFamily = style.GetString("font", mFamily);
  mSize = int(style.GetNumber("font_size", mSize));
  mColor = style.GetColor("color", mColor);
  const double maxLength = style.GetNumber("max_length", kDefaultMaxLength);
  // The range is tested before the conversion, so a number too large for an int never reaches the
  // cast. Anything outside 1 to 1000 gives the default rather than the nearest limit.
  mMaxLength = maxLength >= 1 && maxLength <= 1000 ? int(maxLength) : kDefaultMaxLength;
  mCommand = style.GetString("command", "");
  // Has to follow max_length, because SetText cuts the text to mMaxLength.
  SetText(style.GetString("text", ""));
  // Fields ask for focus by default and each one replaces the last, so among several in one modal
  // window the last to be initialized gets the keys.
  if (style.GetBool("focus", true)) TakeFocus();
}

// Counts characters, not bytes, by stepping from lead byte to lead byte: "é" is two bytes but
// counts as one.
int TEdit::GetLength() const {
  int n = 0;
  for (size_t i = 0; i < mText.size(); i += Utf8SequenceLength(uint8_t(mText[i]))) ++n;
  return n;
}

void TEdit::SetText(const std::string& text) {
  // mText is emptied before `text` is read, so a caller must never pass mText itself; OnChar and
  // OnKeyDown pass copies.
  mText.clear();
  int n = 0;
  for (size_t i = 0; i < text.size() && n < mMaxLength; ++n) {
    // A sequence cut off at the end is limited to the bytes left: a final lone E2 claims three
    // bytes but only one is copied.
    const size_t len = std::min(Utf8SequenceLength(uint8_t(text[i])), text.size() - i);
    mText.append(text, i, len);
    i += len;
  }
  if (mGraphic) mGraphic->SetText(mText);
  if (TWindowManager* wm = TWindowManager::GetInstance()) wm->InvalidateScreen();
}

// Focus is held by the modal window, not the field, so each modal window has at most one focused
// field, and a field outside any modal window never has focus.
bool TEdit::HasFocus() {
  TModalWindow* modal = FindParentModal();
  return modal && modal->GetDefaultFocus() == this;
}

void TEdit::TakeFocus() {
  if (TModalWindow* modal = FindParentModal()) modal->SetDefaultFocus(this);
}

bool TEdit::OnMouseDown(const TPoint& point) {
  if (!IsVisible() || !Inside(this, point)) return false;
  TakeFocus();
  return true;
}

bool TEdit::OnChar(uint32_t codepoint) {
  if (!IsPrintable(codepoint)) return false;
  // A full field still answers true, so the character is swallowed instead of going on to the
  // parent.
  if (GetLength() < mMaxLength) {
    std::string text = mText;
    AppendUtf8(text, codepoint);
    SetText(text);
  }
  return true;
}

bool TEdit::OnKeyDown(uint32_t key, uint32_t) {
  if (key == TEvent::kBackspace) {
    // Back over the continuation bytes to the start of the last character.
    size_t end = mText.size();
    while (end > 0 && (uint8_t(mText[end - 1]) & 0xc0) == 0x80) --end;
    // For "aé" (61 C3 A9), end moves from 3 to 2 and the cut at 1 leaves "a". Empty text stays
    // empty.
    SetText(mText.substr(0, end > 0 ? end - 1 : 0));
    return true;
  }
  if (key == TEvent::kEnter) {
    if (!mCommand.empty())
      if (TWindowManager* wm = TWindowManager::GetInstance())
        if (TScript* s = wm->GetScript()) s->DoLuaString(mCommand.c_str());
    // Enter counts as handled even without a command, so it does not reach the parent.
    return true;
  }
  return false;
}

// Creates the text graphic on first use. A field 16 wide or narrower has no room between the
// paddings and gets null, which Draw must accept.
TTextGraphic* TEdit::Graphic() {
  const int padding = 8;
  const TRect r = GetWindowRect();
  if (!mGraphic && r.GetWidth() > 2 * padding && r.GetHeight() > 0)
    mGraphic = TTextGraphic::Create(mText, r.GetWidth() - 2 * padding, r.GetHeight(),
                                    TTextGraphic::kAlignLeft | TTextGraphic::kAlignVCenter,
                                    mFamily, mSize, mColor);
  return mGraphic;
}

void TEdit::Draw() {
  // Must equal the padding in Graphic, or the text would be drawn into a box of another width than
  // it was laid out for.
  const int padding = 8;
  const TRect r = GetWindowRect();
  DrawPicture(mImage, TRect(0, 0, r.GetWidth(), r.GetHeight()));
  TRenderer* ren = TRenderer::GetInstance();
  TTextGraphic* graphic = Graphic();
  if (!ren || !graphic || !ren->Begin2d()) return;
  graphic->Draw(TRect(padding, 0, r.GetWidth() - padding, r.GetHeight()), 1.0f, 0, 1.0f);
  if (HasFocus()) {
    // The caret stands just after the text, as tall as the font.
    TRect bounds(0, 0, 0, 0);
    graphic->GetTextBounds(bounds, 1.0f);
    // The bounds are ignored for empty text, which puts the caret at 8 + 0 + 1 = 9.
    const int x = padding + (mText.empty() ? 0 : bounds.right) + 1;
    const int top = (r.GetHeight() - mSize) / 2;
    TLitVertex v[4];
    CreateVertsFromRect(v, TRect(x, top, x + 2, top + mSize), TMat3(), mColor, 1.0f);
    // With no texture set, the quad is drawn in the plain text colour.
    ren->SetTexture(static_cast<TTexture*>(nullptr));
    ren->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
  }
  ren->End2d();
}
