// Events and delegates: an owner tells its listeners that something happened without
// knowing their types. The event keeps plain pointers to its listeners and never owns
// them unless it is told to delete them (Clear with the delete flag).
#pragma once

#include <cstddef>
#include <vector>

namespace morvanto {

// One listener: receives its own copy of the argument.
template <typename T>
class Delegate {
 public:
  virtual ~Delegate() = default;
  virtual void Invoke(T arg) = 0;
};

// A listener that forwards to a member function of an owner it does not own. Each
// concrete subclass picks the member function in its Invoke.
template <typename C, typename T>
class MemberDelegate : public Delegate<T> {
 public:
  explicit MemberDelegate(C* owner) : mOwner(owner) {}
  C* GetOwner() const { return mOwner; }

 protected:
  C* mOwner;
};

// An ordered list of listeners called with one argument.
//
// Listeners may change the list while the event fires: a listener removed (by itself or
// by another) before its turn is not called; a listener added during a firing is called
// from the next firing on; the firing stops cleanly when a listener destroys the event.
// Removed slots are emptied during a firing and the list is compacted once the outermost
// firing has ended, so indices stay valid throughout.
template <typename T>
class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // The listeners stay alive: an event never deletes them on its own.
  virtual ~Event() {
    if (mFiring) mFiring->destroyed = true;
    Clear(false);
  }

  // Appends the listener unless that very pointer is already subscribed.
  void Add(Delegate<T>* listener) {
    if (listener == nullptr || Contains(listener)) return;
    mListeners.push_back(listener);
  }

  // Unsubscribes the listener; answers whether it was subscribed.
  bool Remove(Delegate<T>* listener) {
    if (listener == nullptr) return false;
    for (size_t i = 0; i < mListeners.size(); ++i) {
      if (mListeners[i] != listener) continue;
      if (mFiring)
        mListeners[i] = nullptr;
      else
        mListeners.erase(mListeners.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
    return false;
  }

  bool Contains(const Delegate<T>* listener) const {
    if (listener == nullptr) return false;
    for (const Delegate<T>* d : mListeners)
      if (d == listener) return true;
    return false;
  }

  size_t GetListenerCount() const {
    size_t n = 0;
    for (const Delegate<T>* d : mListeners)
      if (d != nullptr) ++n;
    return n;
  }

  // Calls the listeners subscribed when the firing starts, in subscription order.
  void Fire(T arg) {
    FiringScope scope(this);
    const size_t count = mListeners.size();
    for (size_t i = 0; i < count; ++i) {
      Delegate<T>* listener = mListeners[i];
      if (listener == nullptr) continue;
      listener->Invoke(arg);
      if (scope.frame.destroyed) return;
    }
  }

  // Unsubscribes every listener, from the last to the first; with the flag set each one
  // is deleted first.
  void Clear(bool deleteListeners) {
    for (size_t i = mListeners.size(); i-- > 0;) {
      Delegate<T>* listener = mListeners[i];
      if (mFiring)
        mListeners[i] = nullptr;
      else
        mListeners.pop_back();
      if (deleteListeners) delete listener;
    }
  }

 private:
  // One running Fire call. Nested firings form a chain so that the destruction of the
  // event can be told to every one of them.
  struct FiringFrame {
    FiringFrame* outer = nullptr;
    bool destroyed = false;
  };

  struct FiringScope {
    explicit FiringScope(Event* e) : event(e) {
      frame.outer = e->mFiring;
      e->mFiring = &frame;
    }
    ~FiringScope() {
      if (frame.destroyed) {
        if (frame.outer) frame.outer->destroyed = true;
        return;
      }
      event->mFiring = frame.outer;
      if (event->mFiring == nullptr) event->Compact();
    }
    FiringScope(const FiringScope&) = delete;
    FiringScope& operator=(const FiringScope&) = delete;
    Event* event;
    FiringFrame frame;
  };

  void Compact() {
    size_t kept = 0;
    for (Delegate<T>* d : mListeners)
      if (d != nullptr) mListeners[kept++] = d;
    mListeners.resize(kept);
  }

  std::vector<Delegate<T>*> mListeners;
  FiringFrame* mFiring = nullptr;
};

}  // namespace morvanto
