// A screen's effect list: starts, updates, draws and disposes of its effects, in order of
// addition, and runs chains of effects (one effect starting others when it ends, or a row
// of effects one after another).
#pragma once

#include <cstddef>
#include <list>

#include "fw/time.h"
#include "toolkit/effect.h"

namespace morvanto {

// With a head, all followers start together when the head ends. Without one, the
// followers run one after another: the first starts when the chain is added, each next
// one when its predecessor ends. Given to EffectList::AddChain, which owns it from then
// on (and the effects in it).
struct EffectChain {
  Effect* head = nullptr;
  std::list<Effect*> followers;
  bool done = false;
};

// The list owns the effects it holds that are not kept alive, and its chains. An effect
// is held at most once: adding an effect that the list already runs restarts it in
// place, and adding one that another list holds takes it from that list.
//
// The list's order is drawing order. It may be read (empty, size, iteration) like the
// standard list it is built on, but it changes only through its own operations. While a
// walk (Update, PreDraw, Draw) is running, effects that leave the list leave an empty
// slot (null) behind, which the walk skips and removes once it has ended.
class EffectList : private std::list<Effect*> {
  using Base = std::list<Effect*>;

 public:
  using Base::const_iterator;
  using Base::value_type;

  explicit EffectList(TClock* clock);
  EffectList(const EffectList&) = delete;
  EffectList& operator=(const EffectList&) = delete;
  // As Clear.
  virtual ~EffectList();

  // Appends the effect, then starts it.
  void Add(Effect* effect);
  // Inserts the effect at the front (drawn first), then starts it.
  void AddFront(Effect* effect);
  // Takes the chain, starts its head (or its first follower when it has none) and
  // appends that effect. An empty chain is deleted at once.
  void AddChain(EffectChain* chain);
  // Updates every effect from the front on (effects added meanwhile are visited in the
  // same walk); each one that has ended is told so (OnFinished), releases the effects
  // chained to it, and is removed and deleted unless it is kept alive. Answers the
  // number of blocking effects that still run.
  int Update();
  void PreDraw();
  void Draw();
  // Removes every effect from the front on, deleting those that are not kept alive, and
  // discards the pending chains with the effects still waiting in them (those not kept
  // alive are deleted).
  void Clear();

  bool Contains(const Effect* effect) const;
  TClock* GetClock() const { return mClock; }
  size_t GetChainCount() const { return mChains.size(); }

  bool empty() const;
  size_t size() const;
  const_iterator begin() const { return Base::begin(); }
  const_iterator end() const { return Base::end(); }

 private:
  friend class Effect;

  // Takes the effect from any other list that holds it and marks it as this list's.
  void Adopt(Effect* effect);
  // Puts the adopted effect into the list (unless it is there already) and starts it.
  void Insert(Effect* effect, bool front);
  void OnEffectFinished(Effect* effect);
  // The effect leaves the list and every chain without being deleted (it is being
  // destroyed, or taken by another list).
  void Detach(Effect* effect);
  // Removes the list's slot of the effect (or empties it during a walk).
  void RemoveEntry(Effect* effect);
  // Deletes the chain, and the effects still waiting in it that are not kept alive.
  void DiscardChain(EffectChain* chain);
  bool InChains(const Effect* effect) const;
  void EndWalk();

  TClock* mClock;
  std::list<EffectChain*> mChains;
  int mWalking = 0;
};

}  // namespace morvanto
