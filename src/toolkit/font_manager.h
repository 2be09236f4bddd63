// Which font family and size a logical font name stands for, as the content's font script
// ("fonts/scripts/font.lua") answers it.
#pragma once

#include <string>

class TScript;

namespace morvanto {

class FontManager {
 public:
  // Created on first use: the font script runs in a thread of the window manager's script.
  static FontManager* GetInstance();
  static void Destroy();
  virtual ~FontManager();

  // What the script's GetFontFamily and GetFontSize answer for the name. A name the script
  // gives no family (a non-empty string) or no size (a number of at least 1, truncated)
  // for, or a script without those functions, stops the program naming the font.
  std::string GetFontFamily(const std::string& logicalName);
  int GetFontSize(const std::string& logicalName);

  // Lets the shell's text readers take their defaults from the font script, and has Main
  // delete the manager at its place in the shut-down order.
  static void Install();

 private:
  FontManager();
  // Calls the script's global `function` with one string, leaving one result on the
  // thread's stack; the caller pops it.
  void Call(const char* function, const std::string& argument);

  TScript* mThread;
};

}  // namespace morvanto
