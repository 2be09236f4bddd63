// Argument-less handlers that buttons and dialogs run when they are activated. A
// callback is always held by a boost::shared_ptr; it dies with the last one.
#pragma once

#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

namespace morvanto {

class Callback : public boost::enable_shared_from_this<Callback> {
 public:
  virtual ~Callback() = default;
  virtual void Invoke() = 0;
};

// Runs a parameterless member function of an owner. The owner is not kept alive by the
// callback: whoever stores the callback must drop it before the owner goes.
template <typename C>
class SimpleMethodCallback : public Callback {
 public:
  using Method = void (C::*)();

  SimpleMethodCallback(C* owner, Method method) : mOwner(owner), mMethod(method) {}

  void Invoke() override {
    if (mOwner != nullptr && mMethod != nullptr) (mOwner->*mMethod)();
  }

  C* GetOwner() const { return mOwner; }

 private:
  C* mOwner;
  Method mMethod;
};

// The maker behind each screen's MakeCallback: the callback bound to `owner`, with its
// weak self-reference set by the shared pointer.
template <typename C>
boost::shared_ptr<Callback> MakeSimpleMethodCallback(C* owner, void (C::*method)()) {
  return boost::make_shared<SimpleMethodCallback<C>>(owner, method);
}

}  // namespace morvanto
