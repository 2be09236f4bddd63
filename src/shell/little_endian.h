// Little-endian access to stored bytes: integers byte by byte, doubles as the bytes of
// their IEEE-754 form, the same on every machine.
#pragma once

#include <cstdint>
#include <cstring>

namespace morvanto {

inline void PutLE32(uint8_t* out, uint32_t bits) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

inline uint32_t GetLE32(const uint8_t* in) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(in[i]) << (8 * i);
  return bits;
}

inline void PutLE64(uint8_t* out, uint64_t bits) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

inline uint64_t GetLE64(const uint8_t* in) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(in[i]) << (8 * i);
  return bits;
}

inline void PutLEDouble(uint8_t* out, double value) {
  static_assert(sizeof(double) == 8, "IEEE-754 doubles");
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutLE64(out, bits);
}

inline double GetLEDouble(const uint8_t* in) {
  const uint64_t bits = GetLE64(in);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace morvanto
