// The picture a screen shows while it loads, drawn straight to the display between the
// steps of its Init (no frame of the platform runs meanwhile): the loading picture
// "images/loading_screen.png" centred on the window, and the bar picture
// "images/loading_progress.png" whose centre moves right as the load goes on.
#pragma once

#include <cstdint>
#include <memory>

class TWindow;

namespace morvanto {

class Image;

class LoadingScreen {
 public:
  // At most this many loading frames a second are shown: a load's steps follow each other
  // far faster than a player can see them, and every frame shown costs the load a whole
  // frame's drawing.
  static constexpr uint32_t kFramesPerSecond = 30;

  // Both pictures are required: a missing one stops the program.
  LoadingScreen();
  ~LoadingScreen();
  LoadingScreen(const LoadingScreen&) = delete;
  LoadingScreen& operator=(const LoadingScreen&) = delete;

  // One frame, shown at once: the loading picture at the window's centre and the bar at
  // x = progress x 512, 200 pixels below the centre. The first call shows its frame; a
  // later one only once 1/kFramesPerSecond of a second has passed on the frame clock
  // (fw::TimeSource: the wall clock in a window, the virtual clock headless) since the
  // last frame shown. Nothing when no frame can be drawn now (inside the platform's
  // frame, or without a display).
  void Draw(const TWindow* window, float progress);

 private:
  std::unique_ptr<Image> mScreen;
  std::unique_ptr<Image> mBar;
  bool mShown = false;
  uint32_t mShownAt = 0;  // frame clock reading of the last frame shown
};

}  // namespace morvanto
