/*
 * Turns a script table into named groups of ready-made sounds and starts one of a group on
 * request. Loading creates the sound objects up front, so playing is just a lookup, a random draw
 * and a start on the drawn sound.
 */
#include "shell/sound_database.h"

#include "fw/script.h"
#include "shell/fatal.h"
#include "shell/sound_manager.h"
#include "shell/table_readers.h"

namespace morvanto {

void SoundDatabase::Load(const TLuaTable* table) {
  ForEachKeyedEntry(table, this, &SoundDatabase::LoadGroup);
}

void SoundDatabase::LoadGroup(const str& name, const TLuaTable* files) {
  FatalIf(mGroups.count(name) != 0, "Name '%s' used more than once for single sound database",
          name.c_str());
  FatalIf(files == nullptr, "Sound group '%s' is not a list of sound files", name.c_str());
  std::vector<str> names;
  ReadStringList(names, files);
  Group& group = mGroups[name];
  for (const str& file : names)
    group.push_back(CreateExtendedSound(file, /*streamed=*/false, kSoundTypeEffect));
}

boost::shared_ptr<ExtendedSoundInstance> SoundDatabase::Play(const str& name, bool loop,
                                                             float volume, int channel,
                                                             uint32_t fadeInMs) {
  auto it = mGroups.find(name);
  if (it == mGroups.end() || it->second.empty()) return {};
  const Group& group = it->second;
  ExtendedSoundManager* manager = ExtendedSoundManager::GetInstance();
  size_t index = 0;
  // Even a group of one draws, so the generator's sequence does not depend on group sizes.
  if (manager != nullptr) index = size_t(manager->GetRandom()->RandDouble() * group.size());
  // With three sounds a draw of 0.5 gives 1.5, cut to index 1; a draw of 1.0 would give 3 and is
  // pulled back to 2. The empty check above keeps size() - 1 from wrapping.
  if (index >= group.size()) index = group.size() - 1;
  return group[index]->Play(loop, volume, channel, fadeInMs, 0);
}

bool SoundDatabase::Contains(const str& name) const { return mGroups.count(name) != 0; }

const SoundDatabase::Group* SoundDatabase::GetGroup(const str& name) const {
  auto it = mGroups.find(name);
  // The pointer stays valid while later loads add groups, since a std::map does not move its
  // entries.
  return it == mGroups.end() ? nullptr : &it->second;
}

}  // namespace morvanto
