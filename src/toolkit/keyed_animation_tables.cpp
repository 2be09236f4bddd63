#include "toolkit/keyed_animation_tables.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>

#include "fw/script.h"
#include "shell/constants.h"
#include "shell/fatal.h"
#include "shell/table_readers.h"
#include "toolkit/effect.h"
#include "toolkit/keyed_animation_factories.h"
#include "toolkit/named_animation.h"
#include "toolkit/particles_effect.h"

namespace morvanto {

using Key = KeyedAnimation::Key;

namespace {

constexpr double kMaxUnsigned = 4294967295.0;
constexpr float kDefaultFrameRate = 30.0f;
constexpr const char* kExtendedType = "animation_extended";

Effect* MakeParticlesEffect(TLuaTable* table, TClock* clock) {
  return ParticlesEffect::CreateFromTable(table, clock);
}

KeyParticleEffectFactory gParticleFactory = &MakeParticlesEffect;

// Whether the key is given at all: a number or a non-empty string counts, whatever its
// value (an explicit 0 is given).
bool IsGiven(const TLuaTable* table, const char* key) {
  return !table->GetString(key, "").empty();
}

uint32_t ClampToUnsigned(double value) {
  if (!(value > 0.0)) return 0;
  return value >= kMaxUnsigned ? 4294967295u : uint32_t(value);
}

// The names of a string-list key ("action_pause" and the like); none when absent.
std::vector<str> ReadNameList(const TLuaTable* table, const char* key) {
  std::vector<str> names;
  std::unique_ptr<TLuaTable> list(table->GetTable(key));
  if (list) ReadStringList(names, list.get());
  return names;
}

KeyedAnimation::SeekAction ReadSeekAction(const TLuaTable* entry) {
  KeyedAnimation::SeekAction seek;
  // An element that is not a table has neither a name nor a position.
  if (entry != nullptr) seek.animationName = entry->GetString("animation_name", "");
  if (seek.animationName.empty()) FatalError("Please specify animation name in seek action");
  const double progress = entry->GetNumber("progress", -1.0);
  const str keyName = entry->GetString("key", "");
  if (progress >= 0.0) {
    seek.progress = float(progress);
    seek.byKey = false;
  } else if (!keyName.empty()) {
    seek.keyName = keyName;
    seek.byKey = true;
  } else {
    FatalError("Please specify seek position. Use \"progress\" or \"key\"");
  }
  return seek;
}

// The actions a key runs when it is reached: its sound, the named animations it pauses,
// resumes, restarts and seeks, and its name (which raises the animation's event).
void ReadKeyActions(const TLuaTable* entry, Key& key) {
  key.sound = entry->GetString("sound", "");
  key.name = entry->GetString("name", "");
  key.pauseNames = ReadNameList(entry, "action_pause");
  key.resumeNames = ReadNameList(entry, "action_resume");
  key.playNames = ReadNameList(entry, "action_play");
  std::unique_ptr<TLuaTable> seeks(entry->GetTable("action_seek"));
  if (!seeks) return;
  const int n = seeks->GetSize();
  for (int i = 1; i <= n; ++i) {
    std::unique_ptr<TLuaTable> seek(seeks->GetTable(i));
    key.seekActions.push_back(ReadSeekAction(seek.get()));
  }
}

void ReadKey(const TLuaTable* entry, size_t index, TClock* particleClock, Key& key,
             KeySegmentSetting& setting) {
  const double time = entry->GetNumber("time", 0.0);
  if (time < 0.0)
    FatalError("Animation key can not have negative time %u",
               unsigned(TruncToInt(std::trunc(time))));
  // Beyond 32 bits (or not a number) a time cannot be kept.
  FatalIf(!(time <= kMaxUnsigned), "Table element '%s' contains too big  value.", "time");
  key.time = uint32_t(time);
  key.x = float(entry->GetNumber("x", 0.0));
  key.y = float(entry->GetNumber("y", 0.0));
  key.z = float(entry->GetNumber("z", 0.0));

  std::unique_ptr<TLuaTable> particles(entry->GetTable("particle_effect"));
  if (particles) {
    const std::string missing = ParticlesEffect::MissingTableKey(particles.get());
    FatalIf(!missing.empty(), "Particle effect of animation key %u has no '%s'",
            unsigned(index), missing.c_str());
    key.SetParticleEffect(gParticleFactory(particles.get(), particleClock));
  }

  setting.hasCurve = IsGiven(entry, "acc_curve");
  if (setting.hasCurve) setting.curve = float(entry->GetNumber("acc_curve", 0.0) / 100.0);
  setting.hasAcceleration = IsGiven(entry, "acceleration");
  setting.hasInitialVelocity = IsGiven(entry, "init_velocity");
  key.acceleration = float(entry->GetNumber("acceleration", 0.0));
  key.initialVelocity = float(entry->GetNumber("init_velocity", 0.0));
  FatalIf(key.acceleration != 0.0f && key.initialVelocity != 0.0f,
          "Animation table contains malformed entry - both values set 'acceleration' and "
          "'init_velocity'");

  ReadKeyActions(entry, key);
}

boost::shared_ptr<KeyedAnimation> ReadKeyedTable(const TLuaTable* table, const str& prefix,
                                                 const boost::shared_ptr<Sequencer>& sequencer,
                                                 EffectList* effects, TClock* particleClock) {
  std::vector<Key> keys;
  std::vector<KeySegmentSetting> settings;
  const int n = table->GetSize();
  for (int i = 1; i <= n; ++i) {
    std::unique_ptr<TLuaTable> entry(table->GetTable(i));
    FatalIf(!entry, "Animation table contains malformed entry");
    keys.emplace_back();
    settings.emplace_back();
    ReadKey(entry.get(), keys.size() - 1, particleClock, keys.back(), settings.back());
    // Each segment is completed as soon as its end key is read, so a key out of time
    // order is reported before anything after it is read. Completing again is harmless:
    // the settings only ever derive from the values as read.
    if (keys.size() > 1) CompleteKeySegments(keys, settings);
  }
  const uint32_t lastTime = keys.empty() ? 0 : keys.back().time;
  const uint32_t duration =
      GetUnsignedInRange(table, "duration_override", lastTime, lastTime, 4294967295u);
  const str name = prefix + table->GetString("animation_name", kAnonymousAnimationName);
  auto animation =
      boost::make_shared<KeyedAnimation>(std::move(keys), duration, sequencer, effects, name);
  NamedAnimationRegistry::Instance()->Register(animation);
  animation->Update();
  return animation;
}

}  // namespace

unsigned GetUnsignedInRange(const TLuaTable* table, const char* key, unsigned def,
                            unsigned minimum, unsigned maximum) {
  const double value = table->GetNumber(key, double(def));
  if (value < double(minimum))
    FatalError("Table element '%s' can not be smaller than %f.", key, double(minimum));
  if (!(value <= double(maximum)))
    FatalError("Table element '%s' can not be bigger than %f.", key, double(maximum));
  return unsigned(value);
}

void SetKeyParticleEffectFactory(KeyParticleEffectFactory factory) {
  gParticleFactory = factory != nullptr ? factory : &MakeParticlesEffect;
}

KeyParticleEffectFactory GetKeyParticleEffectFactory() { return gParticleFactory; }

boost::shared_ptr<KeyedAnimation> CreateAnimationFromTable(
    const TLuaTable* table, const boost::shared_ptr<Sequencer>& sequencer, EffectList* effects,
    TClock* particleClock) {
  return ReadKeyedTable(table, "", sequencer, effects, particleClock);
}

boost::shared_ptr<KeyedAnimation> CreateAnimationFromTemplate(
    const TLuaTable* table, const str& prefix, const boost::shared_ptr<Sequencer>& sequencer,
    EffectList* effects, TClock* particleClock) {
  return ReadKeyedTable(table, prefix, sequencer, effects, particleClock);
}

boost::shared_ptr<KeyedAnimation> CreateExtendedAnimationFromTable(
    const TLuaTable* table, const boost::shared_ptr<Sequencer>& sequencer, const str& type,
    EffectList* /*effects*/, TClock* /*particleClock*/) {
  FatalIf(type != kExtendedType, "Type %s not implemented", type.c_str());
  const double rate = table->GetNumber("default_framerate", kDefaultFrameRate);
  // The default run length divides by the rate.
  FatalIf(!(rate > 0.0), "Animation default_framerate must be bigger than zero");

  std::vector<Key> keys;
  uint64_t start = 0;  // T: the sum of the earlier runs' durations
  const int n = table->GetSize();
  for (int i = 1; i <= n; ++i) {
    std::unique_ptr<TLuaTable> entry(table->GetTable(i));
    FatalIf(!entry, "Animation table contains malformed entry");
    const int first = TruncToInt(entry->GetNumber("frame_start", -1.0));
    if (first < 0)
      FatalError("Animation frame_start must be presented and can not have negative value %u",
                 unsigned(first));
    const int last = TruncToInt(entry->GetNumber("frame_end", first));
    if (last < 0) FatalError("Animation frame_end can not have negative value %u", unsigned(last));

    // A run shows every frame from its first to its last, in either direction.
    const int64_t span = first <= last ? int64_t(last) - first : int64_t(first) - last;
    const int64_t frames = span + 1;
    const float ratio = float(double(span) / double(frames));
    const float lower = float(std::min(first, last));

    uint32_t duration =
        ReadUnsigned(entry.get(), "duration", ClampToUnsigned(double(frames) * 1000.0 / rate));
    const int localRate = TruncToInt(entry->GetNumber("local_framerate", 0.0));
    if (localRate > 0) duration = ClampToUnsigned(double(frames) * 1000.0 / localRate);

    Key runStart(uint32_t(std::min<uint64_t>(start, 4294967295u)), float(first), ratio, lower);
    ReadKeyActions(entry.get(), runStart);
    // The run's last frame stands on its last millisecond; a run of no time ends where it
    // starts rather than before it.
    const uint64_t endTime = start + std::max<uint32_t>(duration, 1) - 1;
    Key runEnd(uint32_t(std::min<uint64_t>(endTime, 4294967295u)), float(last), ratio, lower);
    keys.push_back(std::move(runStart));
    keys.push_back(std::move(runEnd));
    start += duration;
  }
  CompleteKeySegments(keys, {});
  const uint32_t total = uint32_t(std::min<uint64_t>(start, 4294967295u));
  auto animation = boost::make_shared<KeyedAnimation>(std::move(keys), total, sequencer,
                                                      nullptr, "");
  animation->SetDefaultFrameRate(float(rate));
  NamedAnimationRegistry::Instance()->Register(animation);
  return animation;
}

}  // namespace morvanto
