// Drawing. (Being filled in: textures, sprites, text, vertex sets and blend modes live
// here and in texture.h, sprite.h, text.h.)
#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/types.h"

struct SDL_Window;
struct SDL_Renderer;
class TTexture;

class TRenderer {
 public:
  static TRenderer* GetInstance();

  // --- platform hooks -----------------------------------------------------------------
  // Created by the platform at start-up (before any display exists, so options can be
  // set), destroyed at shut-down.
  static void CreateInstance();
  static void DestroyInstance();
  // Creates the SDL renderer for the display window. Answers false when none could be.
  bool AttachWindow(SDL_Window* window, int width, int height);
  void DetachWindow();
  bool IsReady() const;
  // A frame: BeginFrame clears the back buffer, EndFrame presents it.
  void BeginFrame();
  void EndFrame();
  // The origin that drawing coordinates are relative to (the window being drawn).
  void PushOrigin(int x, int y);
  void PopOrigin();
  TPoint GetOrigin() const;
  // Reads the last presented frame into a PNG file.
  bool SaveScreenshot(const std::string& path);

  // --- what the game calls --------------------------------------------------------------
  void SetOption(const std::string& name, const std::string& value);
  std::string GetOption(const std::string& name) const;
};
