// The picture a screen shows while it loads, drawn straight to the display between the
// steps of its Init (no frame of the platform runs meanwhile): the loading picture
// "images/loading_screen.png" centred on the window, and the bar picture
// "images/loading_progress.png" whose centre moves right as the load goes on.
#pragma once

#include <memory>

class TWindow;

namespace morvanto {

class Image;

class LoadingScreen {
 public:
  // Both pictures are required: a missing one stops the program.
  LoadingScreen();
  ~LoadingScreen();
  LoadingScreen(const LoadingScreen&) = delete;
  LoadingScreen& operator=(const LoadingScreen&) = delete;

  // One frame, shown at once: the loading picture at the window's centre and the bar at
  // x = progress x 512, 200 pixels below the centre. Nothing when no frame can be drawn
  // now (inside the platform's frame, or without a display).
  void Draw(const TWindow* window, float progress);

 private:
  std::unique_ptr<Image> mScreen;
  std::unique_ptr<Image> mBar;
};

}  // namespace morvanto
