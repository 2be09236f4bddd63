// Keyed animation: the one animation primitive. A list of timed keys, each holding a
// three-component value, evaluated at the progress of a sequencer. Item sets read the
// value as a position offset, rotation, transparency, scale, tint, texture offset or frame
// number; effects use it for paths and fades. Reaching a key can also play a sound, start
// a particle effect, pause, resume, restart or seek other named animations, and raise a
// named event.
//
// Keyed time: at progress p the animation stands at trunc(duration × p) milliseconds.
// Animations are held by boost::shared_ptr; the factories fill them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include "fw/types.h"
#include "shell/event.h"
#include "shell/sequencer.h"

namespace morvanto {

class Effect;
class EffectList;

// What a keyed animation's event tells its listeners: the animation's name, then the name
// of the key that was reached.
struct KeyedAnimationEventArg {
  str animationName;
  str keyName;
};

class KeyedAnimation : public boost::enable_shared_from_this<KeyedAnimation> {
 public:
  // Seeks the named animation to a progress, or (by key) to its first key of a name.
  struct SeekAction {
    str animationName;
    str keyName;
    float progress = 0.0f;
    bool byKey = false;
  };

  struct Key {
    Key();
    Key(uint32_t time, float x, float y, float z);
    // A copy has every field of the original except the particle effect, which belongs
    // to one key only: the copy has none.
    Key(const Key& other);
    Key& operator=(const Key& other);
    Key(Key&& other) noexcept;
    Key& operator=(Key&& other) noexcept;
    // Deletes the particle effect with the key.
    ~Key();

    // Takes the effect (deleting a previous one) and marks it kept alive, so that an
    // effect list never deletes it.
    void SetParticleEffect(Effect* effect);
    Effect* GetParticleEffect() const { return particleEffect.get(); }

    uint32_t time = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // The difference to the next key's value and its length (unused for the last key).
    float dx = 0.0f, dy = 0.0f, dz = 0.0f;
    float distance = 0.0f;
    // The accelerated movement over the segment from this key, in units of the
    // segment's distance per segment (u from 0 to 1); acceleration 0 is linear.
    float initialVelocity = 0.0f;
    float acceleration = 0.0f;
    str sound;  // a sound group of the sound database; empty: none
    std::vector<str> resumeNames;
    std::vector<str> pauseNames;
    std::vector<str> playNames;
    std::vector<SeekAction> seekActions;
    str name;  // a key with a name raises the event

   private:
    std::unique_ptr<Effect> particleEffect;
  };

  // A key as code describes it; the factories turn descriptors into keys.
  struct KeyDescriptor {
    enum Mode { kNone = 0, kInitialVelocity = 1, kAcceleration = 2, kAccelerationCurve = 3 };
    uint32_t time = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float param = 0.0f;
    // 1: param is the initial velocity; 2: the acceleration; 3: an acceleration curve in
    // percent; anything else: none.
    int mode = kNone;
  };

  // Keys in non-decreasing time order. Nothing is evaluated here: the factories run the
  // first Update when the animation is in place.
  KeyedAnimation(std::vector<Key> keys, uint32_t duration,
                 const boost::shared_ptr<Sequencer>& sequencer, EffectList* effects,
                 const str& name);
  KeyedAnimation(const KeyedAnimation&) = delete;
  KeyedAnimation& operator=(const KeyedAnimation&) = delete;
  // Unsubscribes the event's listeners without deleting them; the keys go with their
  // particle effects (which leave any effect list still running them).
  virtual ~KeyedAnimation();

  // Updates the parent chain and the sequencer, runs the actions of a newly reached key
  // and evaluates the value. The owner calls it once per frame.
  void Update();

  // The own value plus the parent's, recursively up the chain.
  TVec3 GetValue() const;
  float GetX() const { return GetValue().x; }
  // The own value of the last Update, without the parents'.
  TVec3 GetOwnValue() const { return mValue; }

  // The sequencer's IsFinished; with the flag, every parent's sequencer must have
  // finished too.
  bool IsFinished(bool withParents) const;
  boost::shared_ptr<Sequencer> GetSequencer() const { return mSequencer; }

  // A parent whose chain leads back to this animation is refused (the old parent stays):
  // a loop would never end an update.
  void SetParent(const boost::shared_ptr<KeyedAnimation>& parent);
  const boost::shared_ptr<KeyedAnimation>& GetParent() const { return mParent; }

  void SetName(const str& name) { mName = name; }
  const str& GetName() const { return mName; }

  void SetPivot(int x, int y) { mPivot = TVec2(float(x), float(y)); }
  TVec2 GetPivot() const { return mPivot; }

  // Subscribes a listener to the named keys (a listener is held once).
  void AddHandler(Delegate<KeyedAnimationEventArg>* handler) { mEvent.Add(handler); }
  // Unsubscribes it; a listener must leave before it is deleted.
  bool RemoveHandler(Delegate<KeyedAnimationEventArg>* handler) {
    return mEvent.Remove(handler);
  }

  // Sets the sequencer's progress to the first key of that name (key time / duration, 0
  // when the duration is 0); a name that no key has does nothing.
  void SeekToKey(const str& keyName);

  uint32_t GetDuration() const { return mDuration; }
  void SetDuration(uint32_t duration) { mDuration = duration; }
  // Used only while an extended frame table is read.
  float GetDefaultFrameRate() const { return mDefaultFrameRate; }
  void SetDefaultFrameRate(float rate) { mDefaultFrameRate = rate; }
  EffectList* GetEffectList() const { return mEffects; }
  const std::vector<Key>& GetKeys() const { return mKeys; }
  // The index of the key whose actions ran last; -1 before any has fired.
  int GetLastFiredKey() const { return mLastFired; }

 private:
  void RunKeyActions(const Key& key);

  std::vector<Key> mKeys;
  Event<KeyedAnimationEventArg> mEvent;
  uint32_t mDuration;
  float mDefaultFrameRate = 30.0f;
  boost::shared_ptr<KeyedAnimation> mParent;
  boost::shared_ptr<Sequencer> mSequencer;
  EffectList* mEffects;
  TVec3 mValue;
  str mName;
  int mLastFired = -1;
  TVec2 mPivot;
};

}  // namespace morvanto
