// The two global directories of animations:
// - the named-animation registry, through which a live keyed animation is found by its
//   name (the keys of other animations pause, resume, restart and seek it that way, and
//   screens look animations up by name); it never keeps an animation alive;
// - the animation library, the named animation templates read from
//   "animation_library/base_library.lua", which animation tables refer to instead of
//   listing their keys.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "fw/types.h"
#include "toolkit/keyed_animation.h"

class TLuaTable;

namespace morvanto {

class NamedAnimationRegistry {
 public:
  // The registry, created empty on first use; Main destroys it at its place in the
  // shut-down order.
  static NamedAnimationRegistry* Instance();
  static void Destroy();

  NamedAnimationRegistry(const NamedAnimationRegistry&) = delete;
  NamedAnimationRegistry& operator=(const NamedAnimationRegistry&) = delete;

  // Registers the animation under its name. "" and "undefined" are anonymous and never
  // registered. A second live animation of the same name stops the program with the
  // bare name as the message; a dead entry of that name is replaced.
  void Register(const boost::shared_ptr<KeyedAnimation>& animation);
  // The live animation of that name. A dead entry is erased. Not found: empty when
  // `optional`, otherwise the program stops with the name as the message.
  boost::shared_ptr<KeyedAnimation> Find(const str& name, bool optional);

  // Each finds the animation quietly and acts on it; the answer is whether it was found.
  bool RestartAnimation(const str& name);  // Sequencer::Restart
  bool ResumeAnimation(const str& name);   // Sequencer::Resume
  bool PauseAnimation(const str& name);    // Sequencer::Pause
  bool SetAnimationProgress(const str& name, float progress);  // Sequencer::SetProgress
  bool SetAnimationKey(const str& name, const str& keyName);   // KeyedAnimation::SeekToKey

  // Erases every entry whose animation no longer exists.
  void PurgeExpired();
  // Entries held, dead ones included until they are erased.
  size_t GetEntryCount() const { return mEntries.size(); }

 private:
  NamedAnimationRegistry() = default;
  ~NamedAnimationRegistry() = default;

  std::map<str, boost::weak_ptr<KeyedAnimation>> mEntries;
};

class AnimationLibrary {
 public:
  static constexpr const char* kLibraryScript = "animation_library/base_library.lua";

  struct Entry {
    Entry(const str& name, const str& type, TLuaTable* table);
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry();  // deletes the table
    str name;
    str type;
    TLuaTable* table;
  };

  // Replaces any library with a new one, loaded from kLibraryScript. The scene screen
  // creates it when it initialises; a script that is missing or returns no table leaves
  // the library empty (with a log line).
  static void Create();
  // Deletes the library with its templates; the scene screen does this when it goes.
  static void Destroy();
  // The library, or null outside the life of a scene screen.
  static AnimationLibrary* Instance();

  AnimationLibrary();
  AnimationLibrary(const AnimationLibrary&) = delete;
  AnimationLibrary& operator=(const AnimationLibrary&) = delete;
  virtual ~AnimationLibrary();

  // The first template of that name: its type and table (the table stays the library's).
  bool Find(const str& name, str& type, TLuaTable*& table) const;
  // Appends a template and takes its table. Refused (false, the table stays the
  // caller's) when the name is empty, "undefined", or already in the library.
  bool Add(const str& name, const str& type, TLuaTable* table);
  // Reads one template: an entry without keys stops the program with "Malformed
  // animation table entry"; then its "type" and "animation_name" go to Add. Takes the
  // entry: kept as the template's table, or deleted when Add refuses it.
  void ReadEntry(TLuaTable* entry);
  // Reads every element 1..n of a library script's result; an element that is not a
  // table stops the program with "Malformed animation table entry".
  void Load(TLuaTable* list);

  size_t GetEntryCount() const { return mEntries.size(); }
  const Entry& GetEntry(size_t index) const { return *mEntries[index]; }

 private:
  std::vector<std::unique_ptr<Entry>> mEntries;
};

}  // namespace morvanto
