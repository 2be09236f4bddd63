// The framework's controls: push buttons and check boxes, sliders, text labels and plain
// pictures, built from window styles (keys in docs/content.md, "Controls").
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "fw/window.h"

class TTexture;
class TTextGraphic;
class TWindowManager;

// Adds the window types "TButton", "TSlider", "TText", "TImage" and "TEdit", and the
// script function GetFieldText(name): the text of the text field of that name in the top
// modal window ("" when there is none).
void RegisterFrameworkControls(TWindowManager* manager);

// The label every control may carry: its text, font, size, colour and alignment, laid
// out in the control's rectangle.
class TControlLabel {
 public:
  TControlLabel() = default;
  ~TControlLabel();
  TControlLabel(const TControlLabel&) = delete;
  TControlLabel& operator=(const TControlLabel&) = delete;

  // Reads "text", "font", "font_size", the colour under `colorKey` and "align".
  void Init(TWindowStyle& style, const char* colorKey = "text_color");
  void SetText(const std::string& text);
  const std::string& GetText() const { return mText; }
  void SetColor(const TColor& color);
  const TColor& GetColor() const { return mColor; }
  // Draws the text in the box (0, 0, w, h) of the current origin, with its alpha times
  // `alpha`.
  void Draw(int w, int h, float alpha = 1.0f);

 private:
  std::string mText, mFamily;
  int mSize = 18;
  int mAlign = 5;  // centred both ways
  TColor mColor{0, 0, 0, 1};
  TTextGraphic* mGraphic = nullptr;
  int mGraphicW = -1, mGraphicH = -1;
};

// A push button, or a check box (style "checkbox = true") that toggles its on state on
// every click. A click (press and release inside the button) sends a TMessage of type
// kButtonPress with the button's name up the parent chain, then runs the style's
// "command" on the window manager's script. A button takes clicks only while its
// kClickable flag is set (the default).
class TButton : public TWindow {
  FW_DECLARE_WINDOW(TButton)
 public:
  TButton();
  ~TButton() override;
  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  void OnMouseLeave() override;

  bool IsCheckBox() const { return mCheckBox; }
  void SetCheckBox(bool on) { mCheckBox = on; }
  // The on state of a check box (a push button keeps it false unless set).
  void SetOn(bool on);
  bool IsOn() const { return mOn; }
  bool GetOn() const { return mOn; }
  bool IsEnabled() const { return (GetFlags() & kClickable) != 0; }
  void SetEnabled(bool enabled);
  bool IsPressed() const { return mPressed && mInside; }
  bool IsHovered() const { return mHover; }
  const std::string& GetCommand() const { return mCommand; }
  void SetCommand(const std::string& command) { mCommand = command; }
  void SetText(const std::string& text) { mLabel.SetText(text); }
  const std::string& GetText() const { return mLabel.GetText(); }

  // What a click does: toggles a check box, sends the message, runs the command.
  void Click();

  // The image states: 0 normal, 1 over, 2 pressed, 3 disabled; +4 for the on state.
  enum State { kNormal = 0, kOver = 1, kPressed = 2, kDisabled = 3, kOnOffset = 4 };
  int GetDrawState() const;
  // The texture drawn in a state (after the fallbacks), empty when none.
  boost::shared_ptr<TTexture> GetStateTexture(int state) const;

 private:
  boost::shared_ptr<TTexture> mImages[8];
  TControlLabel mLabel;
  std::string mCommand;
  bool mCheckBox = false;
  bool mOn = false;
  bool mPressed = false;  // pressed inside, button not yet released
  bool mInside = false;   // the pointer is inside while pressed
  bool mHover = false;
};

// A horizontal (or vertical) slider whose thumb is dragged along its track. Values run
// from the style's "min" to "max" (0 to 1 by default). Dragging, or a click on the
// track, sends a TMessage of type kSliderChange with the slider's name and new value.
class TSlider : public TWindow {
  FW_DECLARE_WINDOW(TSlider)
 public:
  TSlider();
  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;

  // Sets the value (clamped to the range); `notify` true sends the change message when
  // the value changed, false sets it quietly (as dialogs do when they open).
  void SetValue(float value, bool notify = true);
  float GetValue() const { return mValue; }
  float GetMin() const { return mMin; }
  float GetMax() const { return mMax; }
  bool IsDragging() const { return mDragging; }
  // The thumb's rectangle in the slider's own coordinates.
  TRect GetThumbRect() const;

 private:
  float ValueAt(const TPoint& point) const;
  boost::shared_ptr<TTexture> mTrack, mThumb, mThumbOver;
  float mMin = 0, mMax = 1, mValue = 0;
  int mThumbW = 0, mThumbH = 0;
  bool mVertical = false;
  bool mDragging = false;
  int mGrab = 0;  // where in the thumb it was grabbed, along the track
  bool mHover = false;
};

// A text label. It ignores the mouse, so what lies under it gets the clicks.
class TText : public TWindow {
  FW_DECLARE_WINDOW(TText)
 public:
  TText();
  void Init(TWindowStyle& style) override;
  void Draw() override;
  void SetText(const std::string& text) { mLabel.SetText(text); }
  const std::string& GetText() const { return mLabel.GetText(); }
  void SetColor(const TColor& color) { mLabel.SetColor(color); }

 private:
  TControlLabel mLabel;
};

// A picture stretched over the window's rectangle. It ignores the mouse.
class TImage : public TWindow {
  FW_DECLARE_WINDOW(TImage)
 public:
  TImage();
  void Init(TWindowStyle& style) override;
  void Draw() override;
  void SetTexture(const boost::shared_ptr<TTexture>& texture) { mTexture = texture; }
  const boost::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
  void SetAlpha(float alpha) { mAlpha = alpha; }

 private:
  boost::shared_ptr<TTexture> mTexture;
  TColor mTint;
  float mAlpha = 1.0f;
  int mBlend = 0;
};

// A one-line text field fed by character events: every printable character typed while it
// has the keyboard focus of its modal window is appended (up to "max_length" characters),
// Backspace removes the last one, Enter runs the style's "command". It takes the focus
// when it is built (unless "focus = false") and when it is clicked. The text is drawn
// left-aligned and centred vertically over an optional "image", with a caret after it
// while the field has the focus.
class TEdit : public TWindow {
  FW_DECLARE_WINDOW(TEdit)
 public:
  static constexpr int kDefaultMaxLength = 24;

  ~TEdit() override;
  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnKeyDown(uint32_t key, uint32_t modifiers) override;
  bool OnChar(uint32_t codepoint) override;

  // The text as UTF-8. SetText keeps at most the first max-length characters.
  const std::string& GetText() const { return mText; }
  void SetText(const std::string& text);
  // Characters (code points), not bytes.
  int GetLength() const;
  int GetMaxLength() const { return mMaxLength; }
  bool HasFocus();
  // Makes the field the keyboard focus of its modal window.
  void TakeFocus();

 private:
  // The laid-out text, made on first draw and told of every change.
  TTextGraphic* Graphic();

  boost::shared_ptr<TTexture> mImage;
  std::string mText;
  std::string mCommand;
  std::string mFamily;
  int mSize = 20;
  TColor mColor{0, 0, 0, 1};
  int mMaxLength = kDefaultMaxLength;
  TTextGraphic* mGraphic = nullptr;
};
