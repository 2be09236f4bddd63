// Platform events and window messages.
#pragma once

#include <cstdint>
#include <string>

#include "fw/types.h"

class TWindow;

struct TEvent {
  enum EventType : uint32_t {
    kIdle = 0,           // no input waiting: a frame has just run
    kMouseDown = 1,
    kMouseUp = 2,
    kClose = 3,          // the player asked to close the window
    kQuit = 4,           // a posted quit message
    kMouseMove = 5,
    kRMouseDown = 6,
    kRMouseUp = 7,
    kMouseWheel = 8,     // mKey: +1 up, -1 down (as a signed int)
    kKey = 11,           // key down; mKey holds the key code
    kKeyUp = 12,
    kChar = 13,          // text input; mKey holds the Unicode code point
    kActivate = 18,      // mKey 1 = the application became active, 0 = inactive
    kDisplayChange = 19, // full screen or window mode changed
  };
  // Key codes: printable keys are their lower-case ASCII value.
  enum KeyCode : uint32_t {
    kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kSpace = 32, kDelete = 127,
    kLeft = 0x100, kRight, kUp, kDown, kHome, kEnd, kPageUp, kPageDown,
    kF1 = 0x110, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
    kShift = 0x120, kControl, kAlt,
  };
  enum Modifier : uint32_t { kModShift = 1, kModControl = 2, kModAlt = 4 };

  uint32_t mType = kIdle;
  uint32_t mKey = 0;       // the "second word": key code or activation state
  uint32_t mModifiers = 0;
  TPoint mPoint;           // mouse position for mouse events
};

// A message sent between windows (button clicks, slider changes) or posted to the
// platform (quit).
struct TMessage {
  enum MessageType : uint32_t {
    kQuitNow = 1,
    kButtonPress = 3,
    kSliderChange = 9,
    kUser = 100,
  };
  uint32_t mType = 0;
  std::string mName;       // the sender's name, or the message's name
  TWindow* mSource = nullptr;
  float mValue = 0;        // slider value for kSliderChange
};
