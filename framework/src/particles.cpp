#include "fw/particles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/debug.h"
#include "fw/file.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/script.h"
#include "fw/texture.h"
#include "fw/time.h"

// ---------------------------------------------------------------------------------------
// Data sources

void TParticleFunctionOutput::Reset(int count) {
  mCount = std::max(0, std::min(count, kMaxFloats));
  for (float& v : mValues) v = 0.0f;
}

void TParticleFunctionOutput::Set(int index, float value) {
  if (index >= 0 && index < mCount) mValues[index] = value;
}

void TParticleFunction::InitFrame() {}

// ---------------------------------------------------------------------------------------
// The system

namespace {

const float kPi = 3.14159265358979f;
const int kDefaultCount = 25;
// A runaway script (a huge count or rate) must not take the process down with it.
const size_t kMaxLiveParticles = 20000;

// A value picked uniformly from [lo, hi] for each particle.
struct Range {
  float lo = 0, hi = 0;
  Range() = default;
  Range(float a, float b) : lo(a), hi(b) {}
  float Pick(TRandom& rng) const { return lo == hi ? lo : rng.RandFloat(lo, hi); }
};

// Values spaced evenly over a particle's life, interpolated linearly.
struct Keys {
  std::vector<float> v;
  explicit Keys(float one = 0) : v{one} {}
  float At(float t) const {
    if (v.size() == 1) return v[0];
    const float x = std::max(0.0f, std::min(t, 1.0f)) * float(v.size() - 1);
    const size_t i = std::min(size_t(x), v.size() - 2);
    const float f = x - float(i);
    return v[i] + (v[i + 1] - v[i]) * f;
  }
};

struct ColorKeys {
  std::vector<TColor> v{TColor()};
  TColor At(float t) const {
    if (v.size() == 1) return v[0];
    const float x = std::max(0.0f, std::min(t, 1.0f)) * float(v.size() - 1);
    const size_t i = std::min(size_t(x), v.size() - 2);
    const float f = x - float(i);
    const TColor& a = v[i];
    const TColor& b = v[i + 1];
    return TColor(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                  a.a + (b.a - a.a) * f);
  }
};

enum ScaleMode { kScaleAll, kScaleSize, kScaleSpawn, kScaleNone };

struct EmitterSpec {
  std::string texturePath;
  boost::shared_ptr<TTexture> texture;
  int blend = TRenderer::kBlendNormal;
  float share = 1.0f;
  float duration = 0.0f;  // ms over which one emission spreads its count; 0: a burst
  bool loop = false;
  float delay = 0.0f;
  std::string posSource = "dPos", tintSource = "dColor", scaleSource = "dScale";
  ScaleMode scaleMode = kScaleAll;
  TVec2 offset;
  Range spawnX, spawnY;
  bool useRadius = false;
  Range radius;
  Range angle{0.0f, 360.0f};
  Range speed;
  bool radial = false;
  TVec2 gravity;
  float drag = 0.0f;
  Range life{1000.0f, 1000.0f};
  Keys size{8.0f};
  Range sizeRandom{1.0f, 1.0f};
  ColorKeys color;
  Keys alpha{1.0f};
  Range rotation, spin, orbit;
};

struct EmitterState {
  bool started = false;   // an emission has begun since the last activation
  bool finished = false;  // the emission of this activation is over
  float elapsed = 0.0f;   // ms since activation
  long emitted = 0;       // particles emitted in this activation
  int count = 0;          // particles per emission (per cycle when looping)
  TVec2 prevPos, curPos;
  bool havePos = false;
};

struct Particle {
  TVec2 pos, vel, center;
  float age = 0, life = 1;
  float sizeMul = 1;
  float rot = 0, spin = 0, orbit = 0;
};

struct Emitter {
  const EmitterSpec* spec;  // in the loaded script, which the system holds
  EmitterState state;
  std::vector<Particle> particles;
  int pos = 0, tint = 0, scale = 0;  // the slots it reads its data sources from
};

// A name the emitters read, evaluated once per update.
struct Source {
  std::string name;
  TParticleFunction* fn = nullptr;  // the registered source, if any
  TParticleFunctionOutput out;
  bool fresh = false;  // it answered this update
};

// What one use of a source reads: `count` floats (2 a position, 4 a tint, 1 a scale).
struct Slot {
  int source = 0;
  int count = 0;
  float fallback[4] = {};  // the script's default, else the built-in one
  float value[4] = {};     // as of the last update
};

// One particle script as it loaded: the state it ran in, its emitters and the defaults of
// its data sources. The systems that run one file share it, each with a thread of the
// state that has globals of its own, so loading a file again costs nothing while a system
// holds it.
struct LoadedScript {
  std::string file;  // as resolved in the content folder
  struct stat stamp;
  std::unique_ptr<TScript> state;
  std::vector<EmitterSpec> emitters;
  std::map<std::string, std::vector<float>> defaults;
};

std::map<std::string, std::weak_ptr<LoadedScript>>& LoadedScripts() {
  static std::map<std::string, std::weak_ptr<LoadedScript>> scripts;
  return scripts;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

int BlendFromName(const std::string& s, bool* ok) {
  *ok = true;
  if (s == "normal" || s == "alpha") return TRenderer::kBlendNormal;
  if (s == "opaque") return TRenderer::kBlendOpaque;
  if (s == "additive" || s == "add") return TRenderer::kBlendAdditive;
  if (s == "subtractive") return TRenderer::kBlendSubtractive;
  if (s == "multiply") return TRenderer::kBlendMultiply;
  *ok = false;
  return TRenderer::kBlendNormal;
}

}  // namespace

struct TLuaParticleSystem::Impl {
  TRenderer* renderer = nullptr;
  std::shared_ptr<const LoadedScript> loaded;
  std::unique_ptr<TScript> script;  // this system's thread of the loaded script's state
  std::string path;
  std::map<std::string, TParticleFunction*> registered;
  std::vector<Source> sources;
  std::vector<Slot> slots;
  std::vector<Emitter> emitters;
  TRandom rng;
  float alpha = 1.0f;
  bool active = true;
  bool wasActive = false;
  bool error = false;  // a load error already reported

  // --- loading ---------------------------------------------------------------------------
  bool Fail(const std::string& why) {
    WriteDbg("Particle script '%s': %s", path.c_str(), why.c_str());
    return false;
  }
  bool ReadGlobals(lua_State* L, std::string* defTexture, int* defBlend,
                   std::map<std::string, std::vector<float>>* defaults);
  std::shared_ptr<const LoadedScript> Load(const std::string& file, const struct stat& stamp);
  int SlotFor(const std::string& name, int count, const std::vector<float>& builtin);
  bool ReadEmitter(lua_State* L, int table, const std::string& defTexture, int defBlend,
                   EmitterSpec* e, std::string* err);

  // --- running ---------------------------------------------------------------------------
  void EvaluateSources();
  bool ReadActive() const;
  int ReadCount() const;
  void Spawn(Emitter& e, float f, float preAgeMs, float scale);
  void Advance(const EmitterSpec& s, Particle& p, float ms) const;
  size_t LiveCount() const {
    size_t n = 0;
    for (const Emitter& e : emitters) n += e.particles.size();
    return n;
  }
};

namespace {

const std::vector<float> kPosDefault{0.0f, 0.0f};
const std::vector<float> kTintDefault{1.0f, 1.0f, 1.0f, 1.0f};
const std::vector<float> kScaleDefault{1.0f};

const char* const kEmitterKeys[] = {
    "texture", "blend", "share", "duration", "loop", "delay", "position", "tint",
    "scale", "scale_mode", "offset", "spawn_x", "spawn_y", "radius", "angle", "speed",
    "radial", "gravity", "drag", "life", "size", "size_random", "color", "alpha",
    "rotation", "spin", "orbit"};

}  // namespace

namespace {

// What a number of a particle script may be. NaN and the infinities never pass, and the
// bounds keep every later sum and product finite.
struct Bounds {
  double lo, hi;
  bool Hold(double v) const { return v >= lo && v <= hi; }
  std::string Text() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "from %.10g to %.10g", lo, hi);
    return buf;
  }
};
constexpr Bounds kCoordinate{-1e6, 1e6};  // positions, offsets, speeds, angles, turns
constexpr Bounds kMagnitude{0, 1e6};      // sizes, radii, drag
constexpr Bounds kTime{0, 3600000};       // milliseconds: an hour at most
constexpr Bounds kUnit{0, 1};             // colour components, opacity
constexpr Bounds kShare{0, 1000};
constexpr Bounds kCount{0, double(kMaxLiveParticles)};
// Emitters a script may describe, and the floats a default can give.
constexpr int kMaxEmitters = 100;

// Pushes the field `key` of the table at `table`, read raw (content data, no
// metamethods); answers false, with nothing pushed, when it is absent.
bool PushField(lua_State* L, int table, const char* key) {
  lua_pushstring(L, key);
  lua_rawget(L, table);
  if (!lua_isnil(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

// The largest positive integer key of the table at `table` (holes count).
double LargestIndex(lua_State* L, int table) {
  double largest = 0;
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    lua_pop(L, 1);
    if (lua_type(L, -1) == LUA_TNUMBER) {
      const double k = lua_tonumber(L, -1);
      if (k >= 1 && k == std::floor(k) && k > largest) largest = k;
    }
  }
  return largest;
}

bool NumberAt(lua_State* L, int index, Bounds b, float* out) {
  if (lua_type(L, index) != LUA_TNUMBER || !b.Hold(lua_tonumber(L, index))) return false;
  *out = float(lua_tonumber(L, index));
  return true;
}

// Each reader leaves `*out` alone when the key is absent, and answers false with the
// reason in `*err` when it holds a value of the wrong kind or range.
bool Wrong(std::string* err, const char* key, const std::string& expected) {
  *err = std::string("'") + key + "' must be " + expected;
  return false;
}

bool ReadNumber(lua_State* L, int t, const char* key, Bounds b, float* out, std::string* err) {
  if (!PushField(L, t, key)) return true;
  const bool ok = NumberAt(L, -1, b, out);
  lua_pop(L, 1);
  return ok || Wrong(err, key, "a number " + b.Text());
}

bool ReadString(lua_State* L, int t, const char* key, std::string* out, std::string* err) {
  if (!PushField(L, t, key)) return true;
  const bool ok = lua_type(L, -1) == LUA_TSTRING;
  if (ok) *out = lua_tostring(L, -1);
  lua_pop(L, 1);
  return ok || Wrong(err, key, "a string");
}

bool ReadBool(lua_State* L, int t, const char* key, bool* out, std::string* err) {
  if (!PushField(L, t, key)) return true;
  const bool ok = lua_type(L, -1) == LUA_TBOOLEAN;
  if (ok) *out = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return ok || Wrong(err, key, "true or false");
}

// A number, or {min, max} in either order.
bool ReadRange(lua_State* L, int t, const char* key, Bounds b, Range* out, std::string* err) {
  if (!PushField(L, t, key)) return true;
  float lo = 0, hi = 0;
  bool ok = NumberAt(L, -1, b, &lo);
  if (ok) {
    hi = lo;
  } else if (lua_istable(L, -1)) {
    lua_rawgeti(L, -1, 1);
    lua_rawgeti(L, -2, 2);
    ok = NumberAt(L, -2, b, &lo) && NumberAt(L, -1, b, &hi);
    lua_pop(L, 2);
    if (hi < lo) std::swap(lo, hi);
  }
  lua_pop(L, 1);
  if (ok) *out = Range(lo, hi);
  return ok || Wrong(err, key, "a number or {min, max}, " + b.Text());
}

// A number, or a non-empty list of numbers.
bool ReadCurve(lua_State* L, int t, const char* key, Bounds b, Keys* out, std::string* err) {
  if (!PushField(L, t, key)) return true;
  std::vector<float> v(1);
  bool ok = NumberAt(L, -1, b, &v[0]);
  if (!ok && lua_istable(L, -1)) {
    const int n = int(lua_objlen(L, -1));
    v.assign(size_t(n), 0.0f);
    ok = n > 0;
    for (int i = 1; i <= n && ok; ++i) {
      lua_rawgeti(L, -1, i);
      ok = NumberAt(L, -1, b, &v[size_t(i - 1)]);
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
  if (ok) out->v = v;
  return ok || Wrong(err, key, "a number or a list of numbers, " + b.Text());
}

// {r, g, b[, a]}, or a non-empty list of them.
bool ReadColors(lua_State* L, int t, const char* key, ColorKeys* out, std::string* err) {
  if (!PushField(L, t, key)) return true;
  std::vector<TColor> colors;
  auto readOne = [&](int index) -> bool {  // the table at `index`
    float c[4] = {1, 1, 1, 1};
    for (int k = 0; k < 4; ++k) {
      lua_rawgeti(L, index, k + 1);
      const bool absentAlpha = k == 3 && lua_isnil(L, -1);
      const bool ok = absentAlpha || NumberAt(L, -1, kUnit, &c[k]);
      lua_pop(L, 1);
      if (!ok) return false;
    }
    colors.push_back(TColor(c[0], c[1], c[2], c[3]));
    return true;
  };
  bool ok = lua_istable(L, -1);
  if (ok) {
    const int list = lua_gettop(L);
    lua_rawgeti(L, list, 1);
    const bool single = !lua_istable(L, -1);
    lua_pop(L, 1);
    if (single) {
      ok = readOne(list);
    } else {
      const int n = int(lua_objlen(L, list));
      for (int i = 1; i <= n && ok; ++i) {
        lua_rawgeti(L, list, i);
        ok = lua_istable(L, -1) && readOne(lua_gettop(L));
        lua_pop(L, 1);
      }
    }
  }
  lua_pop(L, 1);
  if (ok) out->v = colors;
  return ok || Wrong(err, key, "{r, g, b[, a]} or a list of them, components " + kUnit.Text());
}

bool ReadVec(lua_State* L, int t, const char* key, TVec2* out, std::string* err) {
  if (!PushField(L, t, key)) return true;
  float x = 0, y = 0;
  bool ok = lua_istable(L, -1);
  if (ok) {
    lua_rawgeti(L, -1, 1);
    lua_rawgeti(L, -2, 2);
    ok = NumberAt(L, -2, kCoordinate, &x) && NumberAt(L, -1, kCoordinate, &y);
    lua_pop(L, 2);
  }
  lua_pop(L, 1);
  if (ok) *out = TVec2(x, y);
  return ok || Wrong(err, key, "{x, y}, numbers " + kCoordinate.Text());
}

bool ReadBlend(lua_State* L, int t, const char* key, int* out, std::string* err) {
  std::string name;
  if (!PushField(L, t, key)) return true;
  lua_pop(L, 1);
  if (!ReadString(L, t, key, &name, err)) return false;
  bool ok = false;
  *out = BlendFromName(name, &ok);
  if (!ok) *err = "unknown blend mode '" + name + "'";
  return ok;
}

}  // namespace

// The script's globals other than the emitters: `particles`, `texture`, `blend`,
// `gActive` and `defaults`.
bool TLuaParticleSystem::Impl::ReadGlobals(lua_State* L, std::string* defTexture, int* defBlend,
                                           std::map<std::string, std::vector<float>>* defaults) {
  std::string err;
  float count = kDefaultCount;
  bool active = true;
  if (!ReadNumber(L, LUA_GLOBALSINDEX, "particles", kCount, &count, &err) ||
      !ReadString(L, LUA_GLOBALSINDEX, "texture", defTexture, &err) ||
      !ReadBlend(L, LUA_GLOBALSINDEX, "blend", defBlend, &err) ||
      !ReadBool(L, LUA_GLOBALSINDEX, "gActive", &active, &err))
    return Fail(err);
  // Defaults of data sources the emitters name: a number or a list of numbers each.
  if (!PushField(L, LUA_GLOBALSINDEX, "defaults")) return true;
  const int table = lua_gettop(L);
  bool ok = lua_istable(L, table);
  if (!ok) err = "'defaults' must be a table of names and numbers";
  lua_pushnil(L);
  while (ok && lua_next(L, table) != 0) {
    const bool named = lua_type(L, -2) == LUA_TSTRING;
    const std::string name = named ? lua_tostring(L, -2) : "";
    Keys keys;
    lua_newtable(L);  // read the value as the field "value" of a scratch table
    const int scratch = lua_gettop(L);
    lua_pushstring(L, "value");
    lua_pushvalue(L, -3);
    lua_rawset(L, scratch);
    ok = named && ReadCurve(L, scratch, "value", kCoordinate, &keys, &err) &&
         keys.v.size() <= size_t(TParticleFunctionOutput::kMaxFloats);
    if (!ok) err = "'defaults' must give each name a number or up to 16 numbers, " + kCoordinate.Text();
    else (*defaults)[name] = keys.v;
    lua_pop(L, 2);
  }
  if (!ok) lua_pop(L, lua_gettop(L) - table);  // a broken walk leaves its key behind
  lua_pop(L, 1);
  return ok || Fail(err);
}

bool TLuaParticleSystem::Impl::ReadEmitter(lua_State* L, int t, const std::string& defTexture,
                                           int defBlend, EmitterSpec* e, std::string* err) {
  // Unknown keys are most often typing mistakes: say so, and go on.
  {
    const std::set<std::string> known(std::begin(kEmitterKeys), std::end(kEmitterKeys));
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
      lua_pop(L, 1);
      lua_pushvalue(L, -1);  // a copy: converting a number key in place upsets the walk
      const char* k = lua_tostring(L, -1);
      const std::string key = lua_type(L, -2) == LUA_TSTRING || lua_type(L, -2) == LUA_TNUMBER
                                  ? std::string(k ? k : "")
                                  : std::string(luaL_typename(L, -2));
      lua_pop(L, 1);
      if (lua_type(L, -1) != LUA_TSTRING || !known.count(key))
        WriteDbg("Particle script '%s': unknown emitter key '%s' ignored", path.c_str(),
                 key.c_str());
    }
  }
  e->texturePath = defTexture;
  e->blend = defBlend;
  std::string mode = "all";
  if (!ReadString(L, t, "texture", &e->texturePath, err) ||
      !ReadBlend(L, t, "blend", &e->blend, err) ||
      !ReadNumber(L, t, "share", kShare, &e->share, err) ||
      !ReadNumber(L, t, "duration", kTime, &e->duration, err) ||
      !ReadBool(L, t, "loop", &e->loop, err) ||
      !ReadNumber(L, t, "delay", kTime, &e->delay, err) ||
      !ReadString(L, t, "position", &e->posSource, err) ||
      !ReadString(L, t, "tint", &e->tintSource, err) ||
      !ReadString(L, t, "scale", &e->scaleSource, err) ||
      !ReadString(L, t, "scale_mode", &mode, err) ||
      !ReadBool(L, t, "radial", &e->radial, err) ||
      !ReadNumber(L, t, "drag", kMagnitude, &e->drag, err) ||
      !ReadVec(L, t, "offset", &e->offset, err) || !ReadVec(L, t, "gravity", &e->gravity, err) ||
      !ReadRange(L, t, "spawn_x", kCoordinate, &e->spawnX, err) ||
      !ReadRange(L, t, "spawn_y", kCoordinate, &e->spawnY, err) ||
      !ReadRange(L, t, "radius", kMagnitude, &e->radius, err) ||
      !ReadRange(L, t, "angle", kCoordinate, &e->angle, err) ||
      !ReadRange(L, t, "speed", kCoordinate, &e->speed, err) ||
      !ReadRange(L, t, "life", kTime, &e->life, err) ||
      !ReadCurve(L, t, "size", kMagnitude, &e->size, err) ||
      !ReadRange(L, t, "size_random", kMagnitude, &e->sizeRandom, err) ||
      !ReadColors(L, t, "color", &e->color, err) ||
      !ReadCurve(L, t, "alpha", kUnit, &e->alpha, err) ||
      !ReadRange(L, t, "rotation", kCoordinate, &e->rotation, err) ||
      !ReadRange(L, t, "spin", kCoordinate, &e->spin, err) ||
      !ReadRange(L, t, "orbit", kCoordinate, &e->orbit, err))
    return false;
  if (mode == "all") e->scaleMode = kScaleAll;
  else if (mode == "size") e->scaleMode = kScaleSize;
  else if (mode == "spawn") e->scaleMode = kScaleSpawn;
  else if (mode == "none") e->scaleMode = kScaleNone;
  else { *err = "unknown scale_mode '" + mode + "'"; return false; }
  if (e->loop && e->duration <= 0) {
    *err = "a looping emitter needs a 'duration' above 0";
    return false;
  }
  e->useRadius = PushField(L, t, "radius");
  if (e->useRadius) lua_pop(L, 1);
  if (e->life.lo < 1.0f) e->life.lo = 1.0f;
  if (e->life.hi < e->life.lo) e->life.hi = e->life.lo;
  if (!e->texturePath.empty()) {
    e->texture = TTexture::Get(e->texturePath);
    // A missing image is reported by the texture layer; the particles draw untextured.
  }
  return true;
}

// The fill of floats a source or default does not give: 1 for a tint or a scale, 0 for a
// position.
float Fill(int count) { return count == 4 || count == 1 ? 1.0f : 0.0f; }

int TLuaParticleSystem::Impl::SlotFor(const std::string& name, int count,
                                      const std::vector<float>& builtin) {
  int source = 0;
  while (source < int(sources.size()) && sources[size_t(source)].name != name) ++source;
  if (source == int(sources.size())) {
    Source fresh;
    fresh.name = name;
    auto r = registered.find(name);
    fresh.fn = r != registered.end() ? r->second : nullptr;
    sources.push_back(fresh);
  }
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].source == source && slots[i].count == count) return int(i);
  Slot slot;
  slot.source = source;
  slot.count = count;
  auto d = loaded->defaults.find(name);
  const std::vector<float>& def = d != loaded->defaults.end() ? d->second : builtin;
  for (int i = 0; i < count; ++i)
    slot.fallback[i] = slot.value[i] = size_t(i) < def.size() ? def[size_t(i)] : Fill(count);
  slots.push_back(slot);
  return int(slots.size()) - 1;
}

void TLuaParticleSystem::Impl::EvaluateSources() {
  // Each registered source once; a name without one takes its default, and a source that
  // declines keeps the value it gave last (its default before it ever answered).
  for (Source& s : sources) {
    s.fresh = false;
    if (!s.fn) continue;
    s.out.Reset(s.fn->GetNumFloats());
    s.fn->InitFrame();
    s.fresh = s.fn->Evaluate(s.out);
  }
  for (Slot& slot : slots) {
    const Source& s = sources[size_t(slot.source)];
    for (int i = 0; i < slot.count; ++i) {
      if (!s.fn) slot.value[i] = slot.fallback[i];
      else if (s.fresh) slot.value[i] = i < s.out.GetCount() ? s.out.Get(i) : Fill(slot.count);
    }
  }
}

bool TLuaParticleSystem::Impl::ReadActive() const {
  lua_State* L = script->GetState();
  lua_pushstring(L, "gActive");
  lua_rawget(L, LUA_GLOBALSINDEX);
  const bool on = lua_isnil(L, -1) || lua_toboolean(L, -1);
  lua_pop(L, 1);
  return on;
}

int TLuaParticleSystem::Impl::ReadCount() const {
  // Set by the game ("particles = 25;") after loading; NaN and negative counts are none.
  lua_State* L = script->GetState();
  lua_pushstring(L, "particles");
  lua_rawget(L, LUA_GLOBALSINDEX);
  int n = kDefaultCount;
  if (lua_type(L, -1) == LUA_TNUMBER) {
    const double v = lua_tonumber(L, -1);
    n = v > 0 ? (v < double(kMaxLiveParticles) ? int(v) : int(kMaxLiveParticles)) : 0;
  }
  lua_pop(L, 1);
  return n;
}

void TLuaParticleSystem::Impl::Advance(const EmitterSpec& s, Particle& p, float ms) const {
  const float dt = ms / 1000.0f;
  p.vel += s.gravity * dt;
  if (s.drag > 0) p.vel = p.vel * std::max(0.0f, 1.0f - s.drag * dt);
  const TVec2 step = p.vel * dt;
  p.pos += step;
  p.center += step;
  if (p.orbit != 0) {
    const float a = p.orbit * dt * kPi / 180.0f;
    const float c = std::cos(a), sn = std::sin(a);
    const TVec2 r = p.pos - p.center;
    p.pos = p.center + TVec2(r.x * c - r.y * sn, r.x * sn + r.y * c);
  }
  p.rot += p.spin * dt;
  p.age += ms;
}

void TLuaParticleSystem::Impl::Spawn(Emitter& e, float f, float preAgeMs, float scale) {
  const EmitterSpec& s = *e.spec;
  const EmitterState& st = e.state;
  const float geo = (s.scaleMode == kScaleAll || s.scaleMode == kScaleSpawn) ? scale : 1.0f;
  const float sz = (s.scaleMode == kScaleAll || s.scaleMode == kScaleSize) ? scale : 1.0f;
  const float spd = s.scaleMode == kScaleAll ? scale : 1.0f;
  Particle p;
  const TVec2 base = st.prevPos + (st.curPos - st.prevPos) * f;
  TVec2 off;
  if (s.useRadius) {
    const float r = s.radius.Pick(rng) * geo;
    const float th = rng.RandFloat(0.0f, 2.0f * kPi);
    off = TVec2(std::cos(th) * r, std::sin(th) * r);
  } else {
    off = TVec2(s.spawnX.Pick(rng) * geo, s.spawnY.Pick(rng) * geo);
  }
  p.center = base;
  p.pos = base + off;
  float dir = s.angle.Pick(rng) * kPi / 180.0f;
  if (s.radial && (off.x != 0 || off.y != 0)) dir += std::atan2(off.y, off.x);
  const float v = s.speed.Pick(rng) * spd;
  p.vel = TVec2(std::cos(dir) * v, std::sin(dir) * v);
  p.life = s.life.Pick(rng);
  p.sizeMul = s.sizeRandom.Pick(rng) * sz;
  p.rot = s.rotation.Pick(rng);
  p.spin = s.spin.Pick(rng);
  p.orbit = s.orbit.Pick(rng);
  if (preAgeMs > 0) Advance(s, p, preAgeMs);
  if (p.age >= p.life) return;  // it lived and died inside this step
  if (LiveCount() >= kMaxLiveParticles) {
    if (!error) WriteDbg("Particle script '%s': more than %zu live particles; new ones dropped",
                         path.c_str(), kMaxLiveParticles);
    error = true;
    return;
  }
  e.particles.push_back(p);
}

// ---------------------------------------------------------------------------------------

TLuaParticleSystem::TLuaParticleSystem(TRenderer* renderer) : mImpl(new Impl()) {
  mImpl->renderer = renderer;
  TPlatform* p = TPlatform::GetInstance();
  mImpl->rng.Seed(p ? p->Rand() : 1u);
}

TLuaParticleSystem::~TLuaParticleSystem() = default;

void TLuaParticleSystem::RegisterDataSource(const std::string& name, TParticleFunction* source) {
  if (source) mImpl->registered[name] = source;
  else mImpl->registered.erase(name);
  for (Source& s : mImpl->sources)
    if (s.name == name) s.fn = source;
}

TParticleFunction* TLuaParticleSystem::GetDataSource(const std::string& name) const {
  auto it = mImpl->registered.find(name);
  return it == mImpl->registered.end() ? nullptr : it->second;
}

// Runs a particle script in a new state and reads everything it set; null (with a log
// line) when it does not load.
std::shared_ptr<const LoadedScript> TLuaParticleSystem::Impl::Load(const std::string& file,
                                                                  const struct stat& stamp) {
  auto fresh = std::make_shared<LoadedScript>();
  fresh->file = file;
  fresh->stamp = stamp;
  fresh->state.reset(new TScript());
  TScript* script = fresh->state.get();
  lua_State* L = script->GetState();
  // Run in its own sandboxed state, under the instruction budget.
  if (!script->RunFile(path)) {
    Fail("error while loading: " + script->GetLastError());
    return nullptr;
  }

  // Everything the script set is checked here: a value of the wrong kind or range fails
  // the load with a line naming the script and the key.
  std::string defTexture;
  int defBlend = TRenderer::kBlendNormal;
  if (!ReadGlobals(L, &defTexture, &defBlend, &fresh->defaults)) return nullptr;

  // The emitters: the array `emitters`, or the one table `emitter`.
  std::vector<int> tables;  // stack slots of the emitter tables
  const int base = lua_gettop(L);
  if (PushField(L, LUA_GLOBALSINDEX, "emitters")) {
    const int list = lua_gettop(L);
    if (!lua_istable(L, list)) {
      lua_settop(L, base);
      Fail("'emitters' must be a list of emitter tables");
      return nullptr;
    }
    const double largest = LargestIndex(L, list);
    if (largest > kMaxEmitters) {
      lua_settop(L, base);
      Fail("more than " + std::to_string(kMaxEmitters) + " emitters");
      return nullptr;
    }
    const int n = int(largest);
    lua_checkstack(L, n + 8);
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, list, i);
      if (!lua_istable(L, -1)) {
        lua_settop(L, base);
        Fail("emitters[" + std::to_string(i) + "] is not a table");
        return nullptr;
      }
      tables.push_back(lua_gettop(L));
    }
  } else if (PushField(L, LUA_GLOBALSINDEX, "emitter")) {
    if (!lua_istable(L, -1)) {
      lua_settop(L, base);
      Fail("'emitter' must be an emitter table");
      return nullptr;
    }
    tables.push_back(lua_gettop(L));
  }
  if (tables.empty()) {
    lua_settop(L, base);
    Fail("no emitter (set 'emitter' or 'emitters')");
    return nullptr;
  }
  for (size_t i = 0; i < tables.size(); ++i) {
    EmitterSpec spec;
    std::string err;
    if (!ReadEmitter(L, tables[i], defTexture, defBlend, &spec, &err)) {
      lua_settop(L, base);
      Fail("emitter " + std::to_string(i + 1) + ": " + err);
      return nullptr;
    }
    fresh->emitters.push_back(std::move(spec));
  }
  lua_settop(L, base);

  // The count a system starts with unless someone sets `particles` first.
  if (!PushField(L, LUA_GLOBALSINDEX, "particles")) {
    lua_pushstring(L, "particles");
    lua_pushnumber(L, kDefaultCount);
    lua_rawset(L, LUA_GLOBALSINDEX);
  } else {
    lua_pop(L, 1);
  }
  return fresh;
}

bool TLuaParticleSystem::Init(const std::string& path) {
  Impl& m = *mImpl;
  m.script.reset();  // the thread goes before the state it belongs to
  m.loaded.reset();
  m.emitters.clear();
  m.sources.clear();
  m.slots.clear();
  m.path = path;
  m.wasActive = false;
  m.active = true;
  m.error = false;

  if (!TFile::Exists(path)) return m.Fail("the file cannot be read");
  // A file already loaded for another system, and unchanged since, is not run again.
  const std::string file = fw::Content::Resolve(path);
  struct stat stamp;
  if (file.empty() || ::stat(file.c_str(), &stamp) != 0) return m.Fail("the file cannot be read");
  auto& cache = LoadedScripts();
  for (auto it = cache.begin(); it != cache.end();)
    it = it->second.expired() ? cache.erase(it) : std::next(it);
  auto hit = cache.find(file);
  std::shared_ptr<const LoadedScript> loaded = hit != cache.end() ? hit->second.lock() : nullptr;
  if (!loaded || !SameFile(loaded->stamp, stamp)) {
    std::shared_ptr<const LoadedScript> fresh = m.Load(file, stamp);
    if (!fresh) return false;
    cache[file] = std::const_pointer_cast<LoadedScript>(fresh);
    loaded = fresh;
  }
  m.loaded = loaded;

  // The system's own globals: `gActive` and `particles` start as the script left them.
  std::unique_ptr<TScript> script(loaded->state->NewThreadWithOwnGlobals());
  lua_State* shared = loaded->state->GetState();
  lua_State* L = script->GetState();
  for (const char* name : {"gActive", "particles"}) {
    lua_pushstring(shared, name);
    lua_rawget(shared, LUA_GLOBALSINDEX);
    lua_xmove(shared, L, 1);
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
  m.script = std::move(script);

  for (const EmitterSpec& spec : loaded->emitters) {
    Emitter e;
    e.spec = &spec;
    e.pos = m.SlotFor(spec.posSource, 2, kPosDefault);
    e.tint = m.SlotFor(spec.tintSource, 4, kTintDefault);
    e.scale = m.SlotFor(spec.scaleSource, 1, kScaleDefault);
    m.emitters.push_back(e);
  }
  return true;
}

TScript* TLuaParticleSystem::GetScript() const { return mImpl->script.get(); }
const std::string& TLuaParticleSystem::GetPath() const { return mImpl->path; }

void TLuaParticleSystem::Update(uint32_t ms) {
  Impl& m = *mImpl;
  if (!m.script) return;
  const float dt = float(ms);

  m.EvaluateSources();
  m.active = m.ReadActive();
  const bool starting = m.active && !m.wasActive;
  const int count = starting ? m.ReadCount() : 0;
  for (Emitter& e : m.emitters) {
    const float* pos = m.slots[size_t(e.pos)].value;
    e.state.prevPos = e.state.havePos ? e.state.curPos : TVec2(pos[0], pos[1]) + e.spec->offset;
    e.state.curPos = TVec2(pos[0], pos[1]) + e.spec->offset;
    e.state.havePos = true;
    if (starting) {
      // A new emission starts where the emitter is now, not where the last one ended.
      e.state.prevPos = e.state.curPos;
      e.state.started = true;
      e.state.finished = false;
      e.state.elapsed = 0;
      e.state.emitted = 0;
      e.state.count = int(std::floor(float(count) * e.spec->share + 0.5f));
    }
  }

  // Live particles move on; the dead go.
  for (Emitter& e : m.emitters) {
    for (Particle& p : e.particles) m.Advance(*e.spec, p, dt);
    e.particles.erase(std::remove_if(e.particles.begin(), e.particles.end(),
                                     [](const Particle& p) { return p.age >= p.life; }),
                      e.particles.end());
  }

  // Emission. Particle j of an activation is born at delay + j * duration / count (for
  // a burst, all at the delay); those born inside this step appear where the emitter
  // was at their birth, already aged by the rest of the step.
  if (m.active) {
    for (Emitter& e : m.emitters) {
      EmitterState& st = e.state;
      if (!st.started || st.finished) continue;
      const float a0 = st.elapsed - e.spec->delay;
      st.elapsed += dt;
      const float a1 = st.elapsed - e.spec->delay;
      if (a1 < 0) continue;
      const float scale = m.slots[size_t(e.scale)].value[0];
      if (st.count <= 0) {
        if (!e.spec->loop) st.finished = true;
        continue;
      }
      const float interval = e.spec->duration / float(st.count);
      int spawned = 0;
      float b0 = a0, b1 = a1;
      while (!st.finished) {
        if (st.emitted >= st.count) {
          if (!e.spec->loop) { st.finished = true; break; }
          // The next cycle: times count from its start, so they stay small however
          // long an endless emitter runs.
          st.emitted = 0;
          st.elapsed -= e.spec->duration;
          b0 -= e.spec->duration;
          b1 -= e.spec->duration;
        }
        const float birth = float(st.emitted) * interval;
        if (birth > b1) break;
        if (++spawned > 100000) break;  // a step longer than any sane frame
        const float f = dt > 0 ? std::max(0.0f, std::min(1.0f, (birth - b0) / dt)) : 1.0f;
        m.Spawn(e, f, b1 - birth, scale);
        ++st.emitted;
      }
      if (!e.spec->loop && st.emitted >= st.count) st.finished = true;
    }
  }
  m.wasActive = m.active;
}

void TLuaParticleSystem::Draw(const TVec3& offset) {
  Impl& m = *mImpl;
  if (!m.script || m.LiveCount() == 0) return;
  TRenderer* r = m.renderer ? m.renderer : TRenderer::GetInstance();
  // No pass of its own (End2d would end the batch): consecutive systems of one texture
  // and blend mode draw in one batch.
  if (!r || !r->IsDrawing()) return;
  const int oldBlend = r->GetBlendMode();
  TTexture* oldTexture = r->GetTexture();
  static thread_local std::vector<TLitVertex> verts;
  for (Emitter& e : m.emitters) {
    if (e.particles.empty()) continue;
    const float* tint = m.slots[size_t(e.tint)].value;
    const TColor tc(tint[0], tint[1], tint[2], tint[3]);
    verts.clear();
    verts.reserve(e.particles.size() * 6);
    for (const Particle& p : e.particles) {
      const float t = p.age / p.life;
      const float half = e.spec->size.At(t) * p.sizeMul * 0.5f;
      TColor c = e.spec->color.At(t) * tc;
      c.a *= e.spec->alpha.At(t) * m.alpha;
      if (half <= 0 || c.a <= 0) continue;
      const TColor32 c32(c);
      const float a = p.rot * kPi / 180.0f;
      const float cs = std::cos(a) * half, sn = std::sin(a) * half;
      const TVec2 o(p.pos.x + offset.x, p.pos.y + offset.y);
      // Corners (-1,-1), (1,-1), (1,1), (-1,1) rotated about the centre.
      const TVec2 c0 = o + TVec2(-cs + sn, -sn - cs), c1 = o + TVec2(cs + sn, sn - cs),
                  c2 = o + TVec2(cs - sn, sn + cs), c3 = o + TVec2(-cs - sn, -sn + cs);
      verts.emplace_back(c0, c32, TVec2(0, 0));
      verts.emplace_back(c1, c32, TVec2(1, 0));
      verts.emplace_back(c2, c32, TVec2(1, 1));
      verts.emplace_back(c0, c32, TVec2(0, 0));
      verts.emplace_back(c2, c32, TVec2(1, 1));
      verts.emplace_back(c3, c32, TVec2(0, 1));
    }
    if (verts.empty()) continue;
    r->SetBlendMode(e.spec->blend);
    r->SetTexture(e.spec->texture);
    r->DrawVertices(TRenderer::kTriangleList, TVertexSet(verts));
  }
  r->SetBlendMode(oldBlend);
  r->SetTexture(oldTexture);
}

void TLuaParticleSystem::SetAlpha(float alpha) { mImpl->alpha = alpha; }
float TLuaParticleSystem::GetAlpha() const { return mImpl->alpha; }

bool TLuaParticleSystem::IsDone() const {
  const Impl& m = *mImpl;
  if (!m.script) return true;
  if (m.LiveCount() > 0) return false;
  // Before its first update a system reads gActive afresh.
  const bool active = m.ReadActive();
  if (!active) return true;
  if (!m.wasActive) return false;  // emission starts at the next update
  for (const Emitter& e : m.emitters)
    if (e.spec->loop || !e.state.finished) return false;
  return true;
}

bool TLuaParticleSystem::IsActive() const { return mImpl->script && mImpl->active; }

void TLuaParticleSystem::SetSeed(uint32_t seed) { mImpl->rng.Seed(seed); }

int TLuaParticleSystem::GetParticleCount() const { return int(mImpl->LiveCount()); }

TLuaParticleSystem::ParticleInfo TLuaParticleSystem::GetParticle(int index) const {
  ParticleInfo info;
  Impl& m = *mImpl;
  if (index < 0) return info;
  for (size_t ei = 0; ei < m.emitters.size(); ++ei) {
    Emitter& e = m.emitters[ei];
    if (size_t(index) < e.particles.size()) {
      const Particle& p = e.particles[size_t(index)];
      const float t = p.age / p.life;
      const float* tint = m.slots[size_t(e.tint)].value;
      info.position = p.pos;
      info.size = e.spec->size.At(t) * p.sizeMul;
      info.rotation = p.rot;
      info.color = e.spec->color.At(t) * TColor(tint[0], tint[1], tint[2], tint[3]);
      info.color.a *= e.spec->alpha.At(t) * m.alpha;
      info.emitter = int(ei);
      info.age = p.age;
      return info;
    }
    index -= int(e.particles.size());
  }
  return info;
}

int TLuaParticleSystem::GetEmitterCount() const { return int(mImpl->emitters.size()); }

TVec2 TLuaParticleSystem::GetEmitterPosition(int emitter) const {
  if (emitter < 0 || size_t(emitter) >= mImpl->emitters.size()) return TVec2();
  return mImpl->emitters[size_t(emitter)].state.curPos;
}
