// Sequencers read from content tables (animation entries and library templates).
#include <cmath>
#include <string>

#include <boost/make_shared.hpp>

#include "fw/script.h"
#include "shell/fatal.h"
#include "shell/sequencer.h"

namespace morvanto {

namespace {

// A null table reads as an empty one: every key takes its default.
double NumberOf(const TLuaTable* table, const char* key, double def) {
  return table != nullptr ? table->GetNumber(key, def) : def;
}

bool BoolOf(const TLuaTable* table, const char* key, bool def) {
  return table != nullptr ? table->GetBool(key, def) : def;
}

std::string StringOf(const TLuaTable* table, const char* key) {
  return table != nullptr ? table->GetString(key, "") : std::string();
}

// Whole milliseconds, truncated; a negative (or undefined) value stops the program with
// `negativeMessage`, one beyond 32 bits with the common too-big message.
uint32_t MillisecondsOf(const TLuaTable* table, const char* key, uint32_t def,
                        const char* negativeMessage) {
  const double value = NumberOf(table, key, def);
  if (!(value >= 0.0)) FatalError("%s", negativeMessage);
  FatalIf(value > 4294967295.0, "Table element '%s' contains too big  value.", key);
  return uint32_t(std::trunc(value));
}

uint32_t UnsignedOf(const TLuaTable* table, const char* key, uint32_t def) {
  const double value = NumberOf(table, key, def);
  FatalIf(!(value >= 0.0), "Table element '%s' can not be negative number.", key);
  FatalIf(value > 4294967295.0, "Table element '%s' contains too big  value.", key);
  return uint32_t(std::trunc(value));
}

// The default goes through the same checks as a value from the table.
float NumberInRange(const TLuaTable* table, const char* key, float def, float minimum,
                    float maximum) {
  const float value = float(NumberOf(table, key, def));
  FatalIf(value < minimum, "Table element '%s' can not be smaller than %f.", key,
          double(minimum));
  FatalIf(value > maximum, "Table element '%s' can not be bigger than %f.", key,
          double(maximum));
  // Whatever passes the bounds but is not a number cannot be used as a progress.
  FatalIf(std::isnan(value), "Table element '%s' can not be smaller than %f.", key,
          double(minimum));
  return value;
}

}  // namespace

boost::shared_ptr<Sequencer> CreateBasicSequencerFromTable(const TLuaTable* table,
                                                           TClock* clock,
                                                           uint32_t startTime) {
  const uint32_t duration = MillisecondsOf(table, "animation_duration", 0,
                                           "Animation duration can not be negative number");
  const uint32_t gap = MillisecondsOf(table, "time_between_animations", 0,
                                      "Time between animation loops can not be negative number");
  const bool oneShot = BoolOf(table, "one_shot", false);
  return boost::make_shared<BasicSequencer>(duration, gap, clock, startTime, oneShot, false);
}

boost::shared_ptr<Sequencer> CreateDependentSequencer(
    const TLuaTable* table, const boost::shared_ptr<Sequencer>& master) {
  const float start = NumberInRange(table, "start_progress", 0.0f, 0.0f, 1.0f);
  const float end = NumberInRange(table, "end_progress", 1.0f, start, 1.0f);
  const float multiplier = NumberInRange(table, "multiplier", 1.0f, -100000.0f, 100000.0f);
  const bool looping = BoolOf(table, "looping", true);
  return boost::make_shared<DependentSequencer>(master, start, end, multiplier, looping);
}

boost::shared_ptr<Sequencer> CreateSoundSequencer(const TLuaTable* table,
                                                  TriggeredSoundSource* sounds) {
  const std::string name = StringOf(table, "ambient_sound");
  FatalIf(name.empty(), "Ambient sound driving sequencer was not specified");
  TriggeredSound* sound = sounds != nullptr ? sounds->FindTriggeredSound(name) : nullptr;
  FatalIf(sound == nullptr, "Ambient sound '%s' referenced by sequencer does not exist",
          name.c_str());
  const uint32_t duration = UnsignedOf(table, "animation_duration", 0);
  return boost::make_shared<SoundSequencer>(sound, duration);
}

}  // namespace morvanto
