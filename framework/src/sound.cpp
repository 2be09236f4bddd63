// Sounds and playing instances. Decoding happens once per file: sounds opened from the
// same file share their samples while any of them lives.
#include "fw/sound.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "fw/debug.h"
#include "fw/file.h"
#include "sound_internal.h"

namespace fw {
namespace sound {

// The mutex is a function-local static, so it is built on first use, thread-safely, and is ready
// even for code that runs during static initialisation.
std::mutex& Lock() {
  static std::mutex m;
  return m;
}

namespace {

// Guards gCache alone. Load holds it around the lookup and the insertion but not while decoding,
// so a long file does not block other loads.
std::mutex gCacheLock;
// Keyed by resolved path. The weak pointers let samples die with their last user; an entry may
// therefore be expired, and lock() then returns null and the file is decoded again.
std::map<std::string, std::weak_ptr<const SampleData>> gCache;

enum class Format { kUnknown, kWav, kVorbis };

// Judges a file by its first four bytes, not by its extension. A file that cannot be opened or is
// shorter than four bytes gives kUnknown.
Format Sniff(const std::string& path) {
  char magic[4] = {0, 0, 0, 0};
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    const size_t n = std::fread(magic, 1, 4, f);
    std::fclose(f);
    if (n == 4 && std::memcmp(magic, "RIFF", 4) == 0) return Format::kWav;
    if (n == 4 && std::memcmp(magic, "OggS", 4) == 0) return Format::kVorbis;
  }
  return Format::kUnknown;
}

std::shared_ptr<const SampleData> Load(const std::string& file, const std::string& path) {
  {
    std::lock_guard<std::mutex> g(gCacheLock);
    auto it = gCache.find(path);
    if (it != gCache.end())
      if (auto data = it->second.lock()) return data;
  }
  auto data = std::make_shared<SampleData>();
  std::string error;
  Decoded decoded = Decoded::kFailed;
  switch (Sniff(path)) {
    case Format::kWav: decoded = DecodeWav(path, data.get(), &error); break;
    case Format::kVorbis: decoded = DecodeVorbis(path, data.get(), &error); break;
    case Format::kUnknown: error = "missing, unreadable or neither WAV nor Ogg Vorbis"; break;
  }
  // An oversized sound is a fatal content error, while an undecodable one is only logged and
  // yields null. kTooBig also fails the next test, so such data never reaches the cache.
  if (decoded == Decoded::kTooBig)
    FatalContentError("Sound '%s' is too big: %s", file.c_str(), error.c_str());
  if (decoded != Decoded::kOk) {
    WriteDbg("Unable to open sound '%s': %s", file.c_str(), error.c_str());
    return nullptr;
  }
  std::lock_guard<std::mutex> g(gCacheLock);
  // Sweeping expired entries at each insertion keeps the map from growing with every path ever
  // loaded. erase() returns the next valid iterator, which the loop needs to go on.
  for (auto it = gCache.begin(); it != gCache.end();)
    it = it->second.expired() ? gCache.erase(it) : std::next(it);
  gCache[path] = data;
  return data;
}

}  // namespace
}  // namespace sound
}  // namespace fw

using fw::sound::Lock;
using fw::sound::Voice;

// --- TSound ---------------------------------------------------------------------------

boost::shared_ptr<TSound> TSound::Get(const std::string& file, bool preload, int type) {
  const std::string path = fw::Content::Resolve(file);
  if (path.empty()) {
    WriteDbg("Unable to open sound '%s': not a content path", file.c_str());
    return boost::shared_ptr<TSound>();
  }
  std::shared_ptr<const fw::sound::SampleData> data = fw::sound::Load(file, path);
  if (!data) return boost::shared_ptr<TSound>();
  boost::shared_ptr<TSound> sound(new TSound);
  sound->mFile = file;
  sound->mType = type;
  sound->mPreload = preload;
  sound->mData = data;
  return sound;
}

// A frame holds one sample per channel, so the channel count plays no part: 66150 frames at 44100
// Hz are 1.5 seconds.
float TSound::GetSoundLength() const {
  return float(double(mData->frames) / TSoundManager::kRate);
}

// Each call makes its own Voice over the shared samples, so one sound can overlap itself. The
// voice is filled in before StartVoice hands it over. Without a manager the caller still gets a
// valid instance, whose voice stays not playing.
boost::shared_ptr<TSoundInstance> TSound::Play(bool loop) {
  boost::shared_ptr<TSoundInstance> instance(new TSoundInstance);
  auto voice = std::make_shared<Voice>();
  voice->data = mData;
  voice->type = mType;
  voice->loop = loop;
  instance->mVoice = voice;
  if (TSoundManager* manager = TSoundManager::Current()) {
    manager->CatchUp();  // clocked: the sound starts at this very moment of the clock
    manager->StartVoice(voice);
  } else {
    WriteDbg("Sound '%s' not played: there is no sound manager", mFile.c_str());
  }
  return instance;
}

// --- TSoundInstance -------------------------------------------------------------------

namespace {
// Callers run this before they take Lock(); keep that order, since the mutex is not recursive.
void CatchUpMixer() {
  if (TSoundManager* manager = TSoundManager::Current()) manager->CatchUp();
}
}  // namespace

TSoundInstance::~TSoundInstance() {
  // Declared outside the locked block so that a last reference to the TSound is released, and its
  // destructor run, only after Lock() is free again.
  boost::shared_ptr<TSound> keep;
  {
    std::lock_guard<std::mutex> g(Lock());
    // Nobody could stop a loop once its last handle is gone; a one-shot plays out.
    if (mVoice->loop) mVoice->playing = false;
    mVoice->callback = nullptr;
    keep.swap(mVoice->keep);
  }
}

void TSoundInstance::Kill() {
  CatchUpMixer();
  boost::shared_ptr<TSound> keep;
  {
    std::lock_guard<std::mutex> g(Lock());
    mVoice->playing = false;
    mVoice->callback = nullptr;
    keep.swap(mVoice->keep);
  }
}

void TSoundInstance::SetVolume(float volume) {
  CatchUpMixer();
  std::lock_guard<std::mutex> g(Lock());
  // Negative volumes become silence; there is no upper limit, so values above 1 are stored as
  // given.
  mVoice->volume = volume < 0 ? 0 : volume;
}

float TSoundInstance::GetVolume() const {
  std::lock_guard<std::mutex> g(Lock());
  return mVoice->volume;
}

void TSoundInstance::SetPosition(float seconds) {
  CatchUpMixer();
  std::lock_guard<std::mutex> g(Lock());
  const uint64_t frames = mVoice->data->frames;
  double f = double(seconds) * TSoundManager::kRate;
  if (!(f > 0)) f = 0;  // negative or NaN: the start
  // With 66150 frames, seeking to 2 s (frame 88200) lands a loop on frame 22050, while a one-shot
  // stops at 66150, its end. The comparison is made in double because converting an out-of-range
  // double to uint64_t is undefined.
  if (mVoice->loop && frames > 0) {
    mVoice->pos = uint64_t(std::fmod(f, double(frames)));
  } else {
    mVoice->pos = f >= double(frames) ? frames : uint64_t(f);
  }
}

float TSoundInstance::GetPosition() const {
  CatchUpMixer();
  std::lock_guard<std::mutex> g(Lock());
  uint64_t pos = mVoice->pos;
  const uint64_t frames = mVoice->data->frames;
  if (mVoice->loop && frames > 0) pos %= frames;  // the mixer wraps when it next reads
  return float(double(pos) / TSoundManager::kRate);
}

bool TSoundInstance::IsPlaying() const {
  CatchUpMixer();
  std::lock_guard<std::mutex> g(Lock());
  return mVoice->playing;
}

// Read without Lock(): Play sets loop before the voice is handed over, and nothing in this file
// changes it later.
bool TSoundInstance::IsLooping() const { return mVoice->loop; }

void TSoundInstance::SetCompleteAction(TSoundCallBack* callback, boost::shared_ptr<TSound> sound) {
  // Must stay declared before the lock guard: locals are destroyed in reverse order, so the
  // previous sound is released after the mutex.
  boost::shared_ptr<TSound> old;
  std::lock_guard<std::mutex> g(Lock());
  mVoice->callback = callback;
  old.swap(mVoice->keep);
  mVoice->keep = sound;
}
