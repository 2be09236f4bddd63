/*
 * Keeps two process-wide directories behind file-level pointers: one of live keyed animations, the
 * other of animation templates. The registry holds weak pointers, so an entry can die at any time;
 * lookups lock it first and drop it when dead, and the by-name controls go through that lookup to
 * reach the animation or its sequencer. The library owns Lua tables, which flow from the script
 * through Load, ReadEntry and Add into entries that delete them. Both refuse anonymous names by
 * the same test.
 */
#include "toolkit/named_animation.h"

#include "fw/debug.h"
#include "fw/script.h"
#include "shell/constants.h"
#include "shell/fatal.h"
#include "shell/table_readers.h"
#include "shell/window_types.h"

namespace morvanto {

namespace {

NamedAnimationRegistry* gRegistry = nullptr;
AnimationLibrary* gLibrary = nullptr;

bool IsAnonymous(const str& name) { return name.empty() || name == kAnonymousAnimationName; }

}  // namespace

// ---------------------------------------------------------------------------------------
// NamedAnimationRegistry

NamedAnimationRegistry* NamedAnimationRegistry::Instance() {
  // The shutdown step is set along with the creation, so a run that never asks for the registry
  // leaves nothing to destroy. A call after Destroy finds null and builds a new, empty registry.
  if (gRegistry == nullptr) {
    gRegistry = new NamedAnimationRegistry();
    SetShutdownStep(ShutdownStep::kNamedAnimations, &NamedAnimationRegistry::Destroy);
  }
  return gRegistry;
}

void NamedAnimationRegistry::Destroy() {
  delete gRegistry;
  gRegistry = nullptr;
}

void NamedAnimationRegistry::Register(const boost::shared_ptr<KeyedAnimation>& animation) {
  if (!animation) return;
  const str& name = animation->GetName();
  if (IsAnonymous(name)) return;
  auto it = mEntries.find(name);
  // Pointers are not compared, so registering the same live animation twice under one name stops
  // the program too. An expired entry passes the test and is overwritten below.
  if (it != mEntries.end() && !it->second.expired()) FatalError("%s", name.c_str());
  mEntries[name] = animation;
}

boost::shared_ptr<KeyedAnimation> NamedAnimationRegistry::Find(const str& name,
                                                               bool optional) {
  auto it = mEntries.find(name);
  if (it != mEntries.end()) {
    // Locking gives the caller shared ownership, so the animation cannot die between being found
    // and being used.
    if (boost::shared_ptr<KeyedAnimation> live = it->second.lock()) return live;
    // Reached just when the lock failed: the dead entry goes, and the name is then treated like
    // one that was never registered.
    mEntries.erase(it);
  }
  if (!optional) FatalError("%s", name.c_str());
  return boost::shared_ptr<KeyedAnimation>();
}

bool NamedAnimationRegistry::RestartAnimation(const str& name) {
  boost::shared_ptr<KeyedAnimation> a = Find(name, true);
  if (!a) return false;
  // An animation without a sequencer is left as it is, yet the answer is still true: it reports
  // that the name was found, not that anything restarted. Resume, pause and progress follow the
  // same rule.
  if (boost::shared_ptr<Sequencer> s = a->GetSequencer()) s->Restart();
  return true;
}

bool NamedAnimationRegistry::ResumeAnimation(const str& name) {
  boost::shared_ptr<KeyedAnimation> a = Find(name, true);
  if (!a) return false;
  if (boost::shared_ptr<Sequencer> s = a->GetSequencer()) s->Resume();
  return true;
}

bool NamedAnimationRegistry::PauseAnimation(const str& name) {
  boost::shared_ptr<KeyedAnimation> a = Find(name, true);
  if (!a) return false;
  if (boost::shared_ptr<Sequencer> s = a->GetSequencer()) s->Pause();
  return true;
}

bool NamedAnimationRegistry::SetAnimationProgress(const str& name, float progress) {
  boost::shared_ptr<KeyedAnimation> a = Find(name, true);
  if (!a) return false;
  if (boost::shared_ptr<Sequencer> s = a->GetSequencer()) s->SetProgress(progress);
  return true;
}

bool NamedAnimationRegistry::SetAnimationKey(const str& name, const str& keyName) {
  boost::shared_ptr<KeyedAnimation> a = Find(name, true);
  if (!a) return false;
  a->SeekToKey(keyName);
  return true;
}

void NamedAnimationRegistry::PurgeExpired() {
  // The loop header has no increment because erase already returns the next entry; advancing an
  // erased iterator would be undefined.
  for (auto it = mEntries.begin(); it != mEntries.end();) {
    if (it->second.expired())
      it = mEntries.erase(it);
    else
      ++it;
  }
}

// ---------------------------------------------------------------------------------------
// AnimationLibrary

AnimationLibrary::Entry::Entry(const str& name_, const str& type_, TLuaTable* table_)
    : name(name_), type(type_), table(table_) {}

// The entry is the table's sole owner, so pointers handed out by Find dangle once the library is
// destroyed or replaced.
AnimationLibrary::Entry::~Entry() { delete table; }

AnimationLibrary::AnimationLibrary() = default;
AnimationLibrary::~AnimationLibrary() = default;

void AnimationLibrary::Create() {
  Destroy();
  // The global is set before the script runs, so Instance() already returns the new library while
  // Load is filling it.
  gLibrary = new AnimationLibrary();
  RunConfigurationScript(kLibraryScript, gLibrary, &AnimationLibrary::Load);
}

void AnimationLibrary::Destroy() {
  delete gLibrary;
  gLibrary = nullptr;
}

AnimationLibrary* AnimationLibrary::Instance() { return gLibrary; }

// On false, the type and table arguments keep whatever the caller had in them.
bool AnimationLibrary::Find(const str& name, str& type, TLuaTable*& table) const {
  for (const auto& entry : mEntries) {
    if (entry->name != name) continue;
    type = entry->type;
    table = entry->table;
    return true;
  }
  return false;
}

bool AnimationLibrary::Add(const str& name, const str& type, TLuaTable* table) {
  if (IsAnonymous(name)) return false;
  // The first template of a name wins; a later one is refused instead of replacing it, so the
  // order in the script matters.
  for (const auto& entry : mEntries)
    if (entry->name == name) return false;
  mEntries.push_back(std::make_unique<Entry>(name, type, table));
  return true;
}

void AnimationLibrary::ReadEntry(TLuaTable* entry) {
  std::unique_ptr<TLuaTable> owned(entry);
  if (entry == nullptr || entry->GetSize() == 0) FatalError("Malformed animation table entry");
  const str type = entry->GetString("type", "");
  const str name = entry->GetString("animation_name", "");
  // Until Add succeeds the table belongs to the local pointer, which deletes it on return.
  // Releasing it after success leaves the entry as its one owner; without the release it would be
  // deleted twice.
  if (Add(name, type, entry)) owned.release();
}

void AnimationLibrary::Load(TLuaTable* list) {
  if (list == nullptr) {
    WriteDbg("Animation library '%s' gave no table; the library is empty", kLibraryScript);
    return;
  }
  const int count = list->GetSize();
  // Lua arrays count from 1, so the last index is count itself. Each element's table passes to
  // ReadEntry, which keeps or deletes it, so it must not be used here afterwards.
  for (int i = 1; i <= count; ++i) {
    TLuaTable* entry = list->GetTable(i);
    if (entry == nullptr) FatalError("Malformed animation table entry");
    ReadEntry(entry);
  }
}

}  // namespace morvanto
