/*
 * Turns a sequencer's progress into a three-component value and fires the keys it reaches. Update
 * drives everything: it updates the parent and the sequencer, converts progress to keyed time,
 * picks the current key, runs its actions if the key has changed, and interpolates towards the
 * next one. GetValue only adds up stored values along the parent chain, so it is as fresh as the
 * last Update. Actions on other animations go through the named-animation registry.
 */
#include "toolkit/keyed_animation.h"

#include <cmath>
#include <utility>

#include "shell/sound_manager.h"
#include "toolkit/effect.h"
#include "toolkit/effect_list.h"
#include "toolkit/named_animation.h"

namespace morvanto {

// ---------------------------------------------------------------------------------------
// KeyedAnimation::Key

KeyedAnimation::Key::Key() = default;

KeyedAnimation::Key::Key(uint32_t time_, float x_, float y_, float z_)
    : time(time_), x(x_), y(y_), z(z_) {}

// The particle effect is not in this list, so the copy's pointer starts null. A field added to Key
// must be added here too.
KeyedAnimation::Key::Key(const Key& o)
    : time(o.time),
      x(o.x),
      y(o.y),
      z(o.z),
      dx(o.dx),
      dy(o.dy),
      dz(o.dz),
      distance(o.distance),
      initialVelocity(o.initialVelocity),
      acceleration(o.acceleration),
      sound(o.sound),
      resumeNames(o.resumeNames),
      pauseNames(o.pauseNames),
      playNames(o.playNames),
      seekActions(o.seekActions),
      name(o.name) {}

KeyedAnimation::Key& KeyedAnimation::Key::operator=(const Key& o) {
  // Without this check a self-assignment would go through the effect-less copy and delete the
  // key's own effect.
  if (this == &o) return *this;
  Key copy(o);
  *this = std::move(copy);
  return *this;
}

// Defaulted here, where Effect is a complete type that unique_ptr can delete. Being noexcept, the
// move is what a growing vector uses; copies would drop the effects.
KeyedAnimation::Key::Key(Key&& o) noexcept = default;
KeyedAnimation::Key& KeyedAnimation::Key::operator=(Key&& o) noexcept = default;
KeyedAnimation::Key::~Key() = default;

void KeyedAnimation::Key::SetParticleEffect(Effect* effect) {
  particleEffect.reset(effect);
  if (effect != nullptr) effect->SetKeepAlive(true);
}

// ---------------------------------------------------------------------------------------
// KeyedAnimation

KeyedAnimation::KeyedAnimation(std::vector<Key> keys, uint32_t duration,
                               const boost::shared_ptr<Sequencer>& sequencer,
                               EffectList* effects, const str& name)
    : mKeys(std::move(keys)),
      mDuration(duration),
      mSequencer(sequencer),
      mEffects(effects),
      mName(name) {}

KeyedAnimation::~KeyedAnimation() {
  mParent.reset();
  mSequencer.reset();
  mEvent.Clear(false);
}

void KeyedAnimation::Update() {
  // A listener of the event may let the last owner go; stay alive until the update ends.
  boost::shared_ptr<KeyedAnimation> keepAlive = weak_from_this().lock();

  // Runs even when there are no keys, so such an animation still passes on a current parent value.
  if (mParent) mParent->Update();
  if (mSequencer) mSequencer->Update();
  if (mKeys.empty()) {
    mValue = TVec3(0.0f, 0.0f, 0.0f);
    return;
  }

  const float progress = mSequencer ? mSequencer->GetProgress() : 0.0f;
  // Duration 10 at progress 0.37 gives 3.7, so keyed time 3. The negated test below also sends NaN
  // to 0.
  const float scaled = std::trunc(float(mDuration) * progress);
  const uint32_t t = !(scaled > 0.0f) ? 0u
                     : scaled >= 4294967295.0f ? 4294967295u
                                               : uint32_t(scaled);

  if (t < mKeys.front().time) {
    const Key& first = mKeys.front();
    mValue = TVec3(first.x, first.y, first.z);
    return;
  }

  // The last key whose time has come; searched from the end, so of keys with equal
  // times the later one is current.
  size_t k = mKeys.size() - 1;
  while (mKeys[k].time > t) --k;

  // Only the current key fires: a step from key 0 straight to key 3 skips the actions of 1 and 2.
  if (int(k) != mLastFired) {
    // Marked before the actions run, so that an action that updates this animation
    // again cannot fire the same key a second time.
    mLastFired = int(k);
    RunKeyActions(mKeys[k]);
  }

  const Key& key = mKeys[k];
  if (k + 1 == mKeys.size()) {
    mValue = TVec3(key.x, key.y, key.z);
    return;
  }
  const Key& next = mKeys[k + 1];
  // The search above ensures next.time > t, so the divisor is not 0. Keys at 0 and 10 with t = 3
  // give u = 0.3.
  const float u = float(t - key.time) / float(next.time - key.time);
  const float from[3] = {key.x, key.y, key.z};
  const float to[3] = {next.x, next.y, next.z};
  const float delta[3] = {key.dx, key.dy, key.dz};
  float out[3];
  for (int c = 0; c < 3; ++c) {
    float w;
    if (key.acceleration == 0.0f) {
      w = (to[c] - from[c]) * u;
    } else {
      const double r = key.distance != 0.0f ? double(delta[c]) / double(key.distance) : 0.0;
      // Distance covered so far, which r splits among the components. With distance 10, velocity 5
      // and acceleration 10 it is 3.75 at u = 0.5 and 10 at u = 1.
      const double along = 0.5 * double(key.acceleration) * double(u) * double(u) +
                           double(key.initialVelocity) * double(u);
      w = float(along * r);
    }
    out[c] = from[c] + w;
  }
  mValue = TVec3(out[0], out[1], out[2]);
}

// The order counts for a name in several lists: pause, resume, restart, then seek. Listeners hear
// of the key after all of these.
void KeyedAnimation::RunKeyActions(const Key& key) {
  if (!key.sound.empty()) PlayFromDatabase(key.sound, false, 1.0f, 0, 0);
  if (mEffects != nullptr && key.GetParticleEffect() != nullptr)
    mEffects->Add(key.GetParticleEffect());

  NamedAnimationRegistry* registry = NamedAnimationRegistry::Instance();
  for (const str& name : key.pauseNames) registry->PauseAnimation(name);
  for (const str& name : key.resumeNames) registry->ResumeAnimation(name);
  for (const str& name : key.playNames) registry->RestartAnimation(name);
  for (const SeekAction& seek : key.seekActions) {
    if (seek.byKey)
      registry->SetAnimationKey(seek.animationName, seek.keyName);
    else
      registry->SetAnimationProgress(seek.animationName, seek.progress);
  }
  if (!key.name.empty()) mEvent.Fire(KeyedAnimationEventArg{mName, key.name});
}

TVec3 KeyedAnimation::GetValue() const {
  return mParent ? mValue + mParent->GetValue() : mValue;
}

// An animation without a sequencer counts as finished.
bool KeyedAnimation::IsFinished(bool withParents) const {
  for (const KeyedAnimation* a = this; a != nullptr; a = a->mParent.get()) {
    if (a->mSequencer && !a->mSequencer->IsFinished()) return false;
    if (!withParents) break;
  }
  return true;
}

// The walk starts at the new parent itself, which also rules out self-parenting; a null parent
// detaches.
void KeyedAnimation::SetParent(const boost::shared_ptr<KeyedAnimation>& parent) {
  for (const KeyedAnimation* a = parent.get(); a != nullptr; a = a->mParent.get())
    if (a == this) return;
  mParent = parent;
}

void KeyedAnimation::SeekToKey(const str& keyName) {
  if (keyName.empty()) return;  // unnamed keys cannot be sought
  for (const Key& key : mKeys) {
    if (key.name != keyName) continue;
    // Moves the sequencer only; the value follows at the next Update.
    if (mSequencer)
      mSequencer->SetProgress(mDuration == 0 ? 0.0f : float(key.time) / float(mDuration));
    return;
  }
}

}  // namespace morvanto
