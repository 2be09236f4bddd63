// The developer test screens, opened only by a content script: PerformanceScreen1 shows
// sample texts of one language in four fonts and switches the language by buttons,
// PerformanceScreen2 moves a disk along a generated path and swaps two avatars when the
// parrot is clicked, PerformanceScreen3 is a plain scene screen. None has a help picture;
// the first two have no scene HUD.
#pragma once

#include <string>

#include "scene/game_screen.h"
#include "toolkit/item_button.h"

namespace morvanto {

class PerformanceScreen1 : public GameScreen {
  FW_DECLARE_WINDOW(PerformanceScreen1)
 public:
  static constexpr const char* kExamplePrefix = "performancescreen1_pr_example";
  static constexpr const char* kButtonPrefix = "performancescreen1_pr_btn";

  static TWindow* Create() { return Factory(); }
  PerformanceScreen1();
  ~PerformanceScreen1() override;

  void Init(TWindowStyle& style) override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool UsesSceneHud() override { return false; }
  Image* CreateHelpImage() override { return nullptr; }

  // The language's example set alone, the title naming the language and its sample text
  // in the four fonts.
  void ShowLanguage(const std::string& language);
  const ItemButtonList& GetLanguageButtons() const { return mButtons; }

 private:
  // The buttons' callback: the switch happens in OnMouseDown.
  void OnLanguageButton() {}

  VisualItemSetList mExamples;  // not owned
  ItemButtonList mButtons;
};

class PerformanceScreen2 : public GameScreen {
  FW_DECLARE_WINDOW(PerformanceScreen2)
 public:
  static TWindow* Create() { return Factory(); }
  PerformanceScreen2();
  ~PerformanceScreen2() override;

  void Init(TWindowStyle& style) override;
  bool UsesSceneHud() override { return false; }
  Image* CreateHelpImage() override { return nullptr; }
  // A click on the parrot swaps the two avatars over 6 s.
  bool OnSceneItemClicked(const TPoint& point, VisualItemSet* set) override;
};

class PerformanceScreen3 : public GameScreen {
  FW_DECLARE_WINDOW(PerformanceScreen3)
 public:
  static TWindow* Create() { return Factory(); }
  PerformanceScreen3();
  ~PerformanceScreen3() override;

  Image* CreateHelpImage() override { return nullptr; }
};

}  // namespace morvanto
