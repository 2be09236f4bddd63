/*
 * Checks that a callback made from an object and a member function calls that member on each
 * Invoke.
 */
#include "toolkit/callback.h"

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

namespace morvanto {
namespace {

class Owner {
 public:
  void OnPress() { ++presses; }
  int presses = 0;
};

TEST(CallbackTest, SimpleMethodCallbackRunsTheMemberEachTime) {
  Owner owner;
  boost::shared_ptr<Callback> callback = MakeSimpleMethodCallback(&owner, &Owner::OnPress);
  callback->Invoke();
  callback->Invoke();
  EXPECT_EQ(owner.presses, 2);
  // The maker sets the weak self-reference.
  EXPECT_EQ(callback->shared_from_this(), callback);
  // A strong self-reference would make this 2 and keep the callback alive forever.
  EXPECT_EQ(callback.use_count(), 1);
}

}  // namespace
}  // namespace morvanto
