// The base of every window that wants the Escape key: the scene screens, the map and the
// cinematic. The event loop offers Escape to the first one it finds below the top modal
// window.
#pragma once

#include "fw/window.h"

namespace morvanto {

class EscapeHandler : public TWindow {
  FW_DECLARE_WINDOW(EscapeHandler)
 public:
  ~EscapeHandler() override;
  // Answers true when the window took the key; the base takes nothing.
  virtual bool OnEscape(int key);
};

// Walks a window's subtree depth first, pre-order, and keeps the first window of class T
// (by its class id); stops there.
template <typename T>
class ChildWindowFinder : public TWindowSpider {
 public:
  bool Visit(TWindow* window) override {
    if (window && window->IsKindOf(T::ClassId())) {
      mFound = static_cast<T*>(window);
      return false;
    }
    if (window) window->ForEachChild(*this, false);
    return mFound == nullptr;
  }
  T* Found() const { return mFound; }

 private:
  T* mFound = nullptr;
};

// The first EscapeHandler below the window (not the window itself), or null.
EscapeHandler* FindEscapeHandler(TWindow* window);

}  // namespace morvanto
