/*
 * Checks how an event calls its listeners: in subscription order, each with its own copy of the
 * argument, and with a pointer added twice kept once. Recorders write to a shared log, so one
 * comparison shows both who was called and in what order. Their actions change or destroy the
 * event while it fires, which is where its rules are strictest. The rest covers who deletes the
 * listeners and the delegate that forwards to an owner's method.
 */
#include "shell/event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace morvanto {
namespace {

// A listener that records its calls in a shared log and then runs an optional action.
class Recorder : public Delegate<std::string> {
 public:
  // The log is borrowed and shared by several recorders, so it has to outlive them.
  Recorder(std::string name, std::vector<std::string>* log) : mName(std::move(name)), mLog(log) {}
  void Invoke(std::string arg) override {
    // Logged before the action runs, so the call is on record even if the action removes this
    // listener or destroys the event.
    mLog->push_back(mName + ":" + arg);
    arg += "-changed by " + mName;  // its own copy: later listeners must not see this
    if (action) action();
  }
  // Set after construction, so it can capture the event and the other recorders; empty means just
  // log.
  std::function<void()> action;

 private:
  std::string mName;
  std::vector<std::string>* mLog;
};

// Counts its own destruction.
class Counted : public Delegate<int> {
 public:
  // Takes a pointer to the caller's counter, since the count has to be read after the object is
  // gone.
  explicit Counted(int* deaths) : mDeaths(deaths) {}
  ~Counted() override { ++*mDeaths; }
  void Invoke(int arg) override { sum += arg; }
  int sum = 0;

 private:
  int* mDeaths;
};

using Log = std::vector<std::string>;

TEST(EventTest, FiresListenersInSubscriptionOrderEachWithItsOwnCopy) {
  Log log;
  Recorder a("a", &log), b("b", &log), c("c", &log);
  Event<std::string> event;
  event.Fire("nobody listens");  // no listeners: nothing happens
  event.Add(&b);
  event.Add(&a);
  event.Add(&b);  // the same pointer again: still one entry
  event.Add(&c);
  EXPECT_EQ(event.GetListenerCount(), 3u);
  event.Fire("x");
  EXPECT_EQ(log, (Log{"b:x", "a:x", "c:x"}));
  log.clear();
  EXPECT_TRUE(event.Remove(&a));
  EXPECT_FALSE(event.Remove(&a));
  // A listener that returns goes to the end and does not regain its old place: b, c, a.
  event.Add(&a);
  event.Fire("y");
  EXPECT_EQ(log, (Log{"b:y", "c:y", "a:y"}));
}

TEST(EventTest, ListenersMayChangeTheListWhileItFires) {
  struct Case {
    const char* what;
    // Sets up the actions of a, b, c given the event; answers nothing.
    std::function<void(Event<std::string>&, Recorder&, Recorder&, Recorder&, Recorder&)> setup;
    // The log of the firing in which the action changes the list.
    Log firstFire;
    // The log of a later firing with the actions switched off, which shows the list that was left
    // behind.
    Log secondFire;
  };
  const std::vector<Case> cases = {
      {"a listener removes itself",
       [](Event<std::string>& e, Recorder&, Recorder& b, Recorder&, Recorder&) {
         // The removal must not make the firing skip c, the listener that follows.
         b.action = [&e, &b] { e.Remove(&b); };
       },
       {"a:1", "b:1", "c:1"},
       {"a:2", "c:2"}},
      {"a listener removes a later one, which is then not called",
       [](Event<std::string>& e, Recorder& a, Recorder&, Recorder& c, Recorder&) {
         a.action = [&e, &c] { e.Remove(&c); };
       },
       {"a:1", "b:1"},
       {"a:2", "b:2"}},
      {"a listener removes an earlier one",
       [](Event<std::string>& e, Recorder& a, Recorder&, Recorder& c, Recorder&) {
         // Removing an entry that was already passed must not disturb the firing; a is missing
         // from the next one on.
         c.action = [&e, &a] { e.Remove(&a); };
       },
       {"a:1", "b:1", "c:1"},
       {"b:2", "c:2"}},
      {"a listener added while firing waits for the next firing",
       [](Event<std::string>& e, Recorder& a, Recorder&, Recorder&, Recorder& d) {
         a.action = [&e, &d] { e.Add(&d); };
       },
       {"a:1", "b:1", "c:1"},
       {"a:2", "b:2", "c:2", "d:2"}},
      {"a listener clears the event",
       [](Event<std::string>& e, Recorder& a, Recorder&, Recorder&, Recorder&) {
         // Nobody after a is called, and false leaves the recorders alone, as they live on the
         // stack.
         a.action = [&e] { e.Clear(false); };
       },
       {"a:1"},
       {}},
      {"a listener removes itself and subscribes again at the end",
       [](Event<std::string>& e, Recorder& a, Recorder&, Recorder&, Recorder&) {
         // The new subscription counts as added during the firing: a is not called a second time,
         // and next time it comes last.
         a.action = [&e, &a] {
           e.Remove(&a);
           e.Add(&a);
         };
       },
       {"a:1", "b:1", "c:1"},
       {"b:2", "c:2", "a:2"}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.what);
    Log log;
    Recorder a("a", &log), b("b", &log), c("c", &log), d("d", &log);
    Event<std::string> event;
    event.Add(&a);
    event.Add(&b);
    event.Add(&c);
    tc.setup(event, a, b, c, d);
    event.Fire("1");
    EXPECT_EQ(log, tc.firstFire);
    log.clear();
    // Without this the second firing would change the list again. d never gets an action, so it
    // needs no reset.
    a.action = b.action = c.action = nullptr;
    event.Fire("2");
    EXPECT_EQ(log, tc.secondFire);
  }
}

TEST(EventTest, NestedFiringSkipsListenersRemovedInside) {
  Log log;
  Recorder a("a", &log), b("b", &log), c("c", &log);
  Event<std::string> event;
  event.Add(&a);
  event.Add(&b);
  event.Add(&c);
  bool nested = false;
  a.action = [&] {
    // The inner firing calls a again; without this flag it would fire without end.
    if (nested) return;
    nested = true;
    event.Fire("inner");
  };
  // Runs during the inner firing, while the outer one is still at a and has not reached b.
  b.action = [&] { event.Remove(&b); };
  event.Fire("outer");
  // The inner firing ran a, b (which left) and c; the outer one then skipped b.
  EXPECT_EQ(log, (Log{"a:outer", "a:inner", "b:inner", "c:inner", "c:outer"}));
  EXPECT_EQ(event.GetListenerCount(), 2u);
  EXPECT_FALSE(event.Contains(&b));
}

TEST(EventTest, ListenerMayDestroyTheEvent) {
  Log log;
  Recorder a("a", &log), b("b", &log);
  auto event = std::make_unique<Event<std::string>>();
  event->Add(&a);
  event->Add(&b);
  // Destroys the event while its Fire is still running, so Fire must not touch its own members
  // once the listener returns, and b is not called.
  a.action = [&] { event.reset(); };
  event->Fire("x");
  EXPECT_EQ(log, (Log{"a:x"}));
  EXPECT_EQ(event, nullptr);
}

TEST(EventTest, ClearDeletesListenersOnlyWhenAsked) {
  int deaths = 0;
  // Created with new because Clear(true) deletes them at the end; until then the test owns them.
  Counted* first = new Counted(&deaths);
  Counted* second = new Counted(&deaths);
  {
    Event<int> event;
    event.Add(first);
    event.Add(second);
    event.Fire(2);
    event.Clear(false);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(event.GetListenerCount(), 0u);
    event.Fire(100);  // nobody is subscribed any more
  }
  EXPECT_EQ(first->sum, 2);

  // The delegates are still usable: subscribe them elsewhere.
  {
    Event<int> other;
    other.Add(first);
    other.Add(second);
    other.Fire(3);
    // 2 from the first event and 3 from this one; the 100 fired after the clear never arrived.
    EXPECT_EQ(first->sum, 5);
    EXPECT_EQ(second->sum, 5);
  }  // destroying the event deletes nothing
  EXPECT_EQ(deaths, 0);

  Event<int> owning;
  owning.Add(first);
  owning.Add(second);
  // Deletes both delegates, so the two pointers must not be used from here on.
  owning.Clear(true);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(owning.GetListenerCount(), 0u);
}

// The owner side of the member delegates.
class Owner {
 public:
  void OnText(const std::string& s) { texts.push_back(s); }
  std::vector<std::string> texts;
};

// Inherits the constructor that takes the owner and adds just the call. The owner is held by
// pointer and must outlive the delegate.
class OwnerTextDelegate : public MemberDelegate<Owner, std::string> {
 public:
  using MemberDelegate::MemberDelegate;
  void Invoke(std::string arg) override { mOwner->OnText(arg); }
};

TEST(EventTest, MemberDelegateForwardsToItsOwner) {
  Owner owner;
  OwnerTextDelegate delegate(&owner);
  EXPECT_EQ(delegate.GetOwner(), &owner);
  Event<std::string> event;
  event.Add(&delegate);
  event.Fire("menu");
  event.Fire("again");
  EXPECT_EQ(owner.texts, (std::vector<std::string>{"menu", "again"}));
}

}  // namespace
}  // namespace morvanto
