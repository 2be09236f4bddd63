#include "toolkit/effect_list.h"

#include <algorithm>
#include <vector>

namespace morvanto {

EffectList::EffectList(TClock* clock) : mClock(clock) {}

EffectList::~EffectList() { Clear(); }

bool EffectList::empty() const {
  for (const Effect* e : static_cast<const Base&>(*this))
    if (e != nullptr) return false;
  return true;
}

size_t EffectList::size() const {
  size_t n = 0;
  for (const Effect* e : static_cast<const Base&>(*this))
    if (e != nullptr) ++n;
  return n;
}

bool EffectList::Contains(const Effect* effect) const {
  if (effect == nullptr) return false;
  return std::find(Base::begin(), Base::end(), effect) != Base::end();
}

bool EffectList::InChains(const Effect* effect) const {
  for (const EffectChain* chain : mChains) {
    if (chain->head == effect) return true;
    if (std::find(chain->followers.begin(), chain->followers.end(), effect) !=
        chain->followers.end())
      return true;
  }
  return false;
}

void EffectList::Adopt(Effect* effect) {
  if (effect->mList != nullptr && effect->mList != this) effect->mList->Detach(effect);
  effect->mList = this;
}

void EffectList::Insert(Effect* effect, bool front) {
  Adopt(effect);
  // An effect runs once in a list: a second add restarts the running one in place.
  if (!Contains(effect)) {
    if (front)
      push_front(effect);
    else
      push_back(effect);
  }
  effect->Start();
}

void EffectList::Add(Effect* effect) {
  if (effect != nullptr) Insert(effect, false);
}

void EffectList::AddFront(Effect* effect) {
  if (effect != nullptr) Insert(effect, true);
}

void EffectList::AddChain(EffectChain* chain) {
  if (chain == nullptr) return;
  chain->followers.remove(nullptr);
  if (chain->head == nullptr && chain->followers.empty()) {
    delete chain;
    return;
  }
  if (chain->head != nullptr) Adopt(chain->head);
  for (Effect* follower : chain->followers) Adopt(follower);
  mChains.push_back(chain);
  Insert(chain->head != nullptr ? chain->head : chain->followers.front(), false);
}

int EffectList::Update() {
  int blocking = 0;
  ++mWalking;
  // push_back during the walk leaves the iterator valid, so effects released or added
  // meanwhile are visited in this same walk.
  for (auto it = Base::begin(); it != Base::end(); ++it) {
    Effect* effect = *it;
    if (effect == nullptr) continue;
    const bool running = effect->Update();
    // The update may have taken the effect out of the list (or destroyed it).
    if (*it != effect) continue;
    if (running) {
      if (effect->IsBlocking()) ++blocking;
      continue;
    }
    OnEffectFinished(effect);
    if (*it != effect) continue;
    *it = nullptr;
    if (InChains(effect)) continue;  // still waiting in another chain: the list keeps it
    effect->mList = nullptr;
    if (!effect->IsKeptAlive()) delete effect;
  }
  EndWalk();
  return blocking;
}

void EffectList::OnEffectFinished(Effect* effect) {
  effect->OnFinished();
  std::vector<Effect*> released;
  for (auto it = mChains.begin(); it != mChains.end();) {
    EffectChain* chain = *it;
    if (chain->head == effect) {
      chain->done = true;
      released.insert(released.end(), chain->followers.begin(), chain->followers.end());
      chain->followers.clear();
    } else if (chain->head == nullptr && !chain->done && !chain->followers.empty() &&
               chain->followers.front() == effect) {
      // The running effect of a row ended: the next one starts. (Behind a head the
      // followers all wait for the head, whatever ends meanwhile.)
      chain->followers.pop_front();
      if (chain->followers.empty())
        chain->done = true;
      else
        released.push_back(chain->followers.front());
    }
    if (chain->done) {
      it = mChains.erase(it);
      delete chain;
    } else {
      ++it;
    }
  }
  for (Effect* e : released) Insert(e, false);
}

void EffectList::PreDraw() {
  ++mWalking;
  for (auto it = Base::begin(); it != Base::end(); ++it)
    if (*it != nullptr) (*it)->PreDraw();
  EndWalk();
}

void EffectList::Draw() {
  ++mWalking;
  for (auto it = Base::begin(); it != Base::end(); ++it)
    if (*it != nullptr) (*it)->Draw();
  EndWalk();
}

void EffectList::EndWalk() {
  if (--mWalking == 0) remove(nullptr);
}

void EffectList::RemoveEntry(Effect* effect) {
  auto it = std::find(Base::begin(), Base::end(), effect);
  if (it == Base::end()) return;
  if (mWalking > 0)
    *it = nullptr;
  else
    erase(it);
}

void EffectList::DiscardChain(EffectChain* chain) {
  // The chain is out of mChains already; the effects waiting in it are forgotten before
  // they are deleted, so their destructors find nothing to leave.
  std::vector<Effect*> waiting(chain->followers.begin(), chain->followers.end());
  delete chain;
  for (Effect* e : waiting) {
    if (Contains(e) || InChains(e)) continue;
    e->mList = nullptr;
    if (!e->IsKeptAlive()) delete e;
  }
}

void EffectList::Detach(Effect* effect) {
  RemoveEntry(effect);
  std::vector<Effect*> released;
  for (auto it = mChains.begin(); it != mChains.end();) {
    EffectChain* chain = *it;
    if (chain->head == effect) {
      // A head that goes without ending never releases its followers: they are dropped
      // with the chain.
      it = mChains.erase(it);
      chain->head = nullptr;
      DiscardChain(chain);
      continue;
    }
    auto pos = std::find(chain->followers.begin(), chain->followers.end(), effect);
    if (pos != chain->followers.end()) {
      // The running follower of a row leaves: the row goes on with the next one.
      const bool running = chain->head == nullptr && pos == chain->followers.begin();
      chain->followers.erase(pos);
      if (chain->followers.empty()) {
        it = mChains.erase(it);
        delete chain;
        continue;
      }
      if (running) released.push_back(chain->followers.front());
    }
    ++it;
  }
  effect->mList = nullptr;
  for (Effect* e : released) Insert(e, false);
}

void EffectList::Clear() {
  // The chains go first, so that no chain is matched against effects deleted below.
  while (!mChains.empty()) {
    EffectChain* chain = mChains.front();
    mChains.pop_front();
    // Followers already released run in the list and are cleared with it.
    chain->followers.remove_if([this](Effect* e) { return Contains(e); });
    DiscardChain(chain);
  }
  for (auto it = Base::begin(); it != Base::end();) {
    Effect* effect = *it;
    if (mWalking > 0) {
      *it = nullptr;
      ++it;
    } else {
      it = erase(it);
    }
    if (effect == nullptr) continue;
    effect->mList = nullptr;
    if (!effect->IsKeptAlive()) delete effect;
  }
}

}  // namespace morvanto
