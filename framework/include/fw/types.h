// Value types shared by every part of the framework layer and the game.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

using str = std::string;

struct TVec2 {
  float x = 0, y = 0;
  TVec2() = default;
  TVec2(float x_, float y_) : x(x_), y(y_) {}
  TVec2 operator+(const TVec2& o) const { return {x + o.x, y + o.y}; }
  TVec2 operator-(const TVec2& o) const { return {x - o.x, y - o.y}; }
  TVec2 operator*(float s) const { return {x * s, y * s}; }
  TVec2& operator+=(const TVec2& o) { x += o.x; y += o.y; return *this; }
  TVec2& operator-=(const TVec2& o) { x -= o.x; y -= o.y; return *this; }
  bool operator==(const TVec2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const TVec2& o) const { return !(*this == o); }
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct TVec3 {
  float x = 0, y = 0, z = 0;
  TVec3() = default;
  TVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  TVec3 operator+(const TVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  TVec3 operator-(const TVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  TVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  bool operator==(const TVec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

// A 2D affine transform in homogeneous form. Points are row vectors: p' = p * M,
// so the translation sits in the bottom row (m[2][0], m[2][1]) and A * B applies A first.
struct TMat3 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  static TMat3 Identity() { return TMat3(); }
  static TMat3 Translation(float x, float y) { TMat3 r; r.m[2][0] = x; r.m[2][1] = y; return r; }
  static TMat3 Scaling(float sx, float sy) { TMat3 r; r.m[0][0] = sx; r.m[1][1] = sy; return r; }
  // Rotation by degrees, clockwise on screen (y grows downward).
  static TMat3 Rotation(float degrees) { return RotationRadians(float(degrees * M_PI / 180.0)); }
  static TMat3 RotationRadians(float radians) {
    TMat3 r;
    const float c = float(std::cos(double(radians))), s = float(std::sin(double(radians)));
    r.m[0][0] = c; r.m[0][1] = s;
    r.m[1][0] = -s; r.m[1][1] = c;
    return r;
  }
  static TMat3 Shear(float shx, float shy) { TMat3 r; r.m[1][0] = shx; r.m[0][1] = shy; return r; }

  // In-place rotation and scale act in the object's own space, before what the matrix
  // already does: a matrix that places a sprite at a point keeps it there and turns or
  // scales it about its own origin. Rotate takes radians (clockwise on screen).
  TMat3& Rotate(float radians) { return *this = RotationRadians(radians) * *this; }
  TMat3& Scale(float sx, float sy) { return *this = Scaling(sx, sy) * *this; }
  TMat3& Scale(float s) { return Scale(s, s); }
  // Translate moves the result, after what the matrix does.
  TMat3& Translate(float x, float y) { return *this = *this * Translation(x, y); }
  TMat3& Translate(const TVec2& v) { return Translate(v.x, v.y); }

  void SetTranslation(float x, float y) { m[2][0] = x; m[2][1] = y; }
  TVec2 GetTranslation() const { return {m[2][0], m[2][1]}; }

  TMat3 operator*(const TMat3& o) const {
    TMat3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
  }
  TVec2 Transform(const TVec2& p) const {
    return {p.x * m[0][0] + p.y * m[1][0] + m[2][0], p.x * m[0][1] + p.y * m[1][1] + m[2][1]};
  }
  // Inverse of the affine part; answers false (and leaves *out alone) when singular.
  bool Inverse(TMat3* out) const {
    const double det = double(m[0][0]) * m[1][1] - double(m[0][1]) * m[1][0];
    if (std::fabs(det) < 1e-12) return false;
    TMat3 r;
    r.m[0][0] = float(m[1][1] / det);
    r.m[0][1] = float(-m[0][1] / det);
    r.m[1][0] = float(-m[1][0] / det);
    r.m[1][1] = float(m[0][0] / det);
    r.m[2][0] = -(m[2][0] * r.m[0][0] + m[2][1] * r.m[1][0]);
    r.m[2][1] = -(m[2][0] * r.m[0][1] + m[2][1] * r.m[1][1]);
    *out = r;
    return true;
  }
};

struct TPoint {
  int x = 0, y = 0;
  TPoint() = default;
  TPoint(int x_, int y_) : x(x_), y(y_) {}
  bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const TPoint& o) const { return !(*this == o); }
  TPoint operator+(const TPoint& o) const { return {x + o.x, y + o.y}; }
  TPoint operator-(const TPoint& o) const { return {x - o.x, y - o.y}; }
};

// Integer rectangle; right and bottom are exclusive.
struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  TRect() = default;
  TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  int GetWidth() const { return right - left; }
  int GetHeight() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool IsInside(const TPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void Offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  // Intersection; an empty overlap gives a rectangle with zero width or height.
  TRect Intersect(const TRect& o) const {
    TRect r(left > o.left ? left : o.left, top > o.top ? top : o.top,
            right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom);
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
  }
  bool operator==(const TRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const TRect& o) const { return !(*this == o); }
};

// A rectangle in unsigned screen pixels, as the clip stack takes it.
struct TURect {
  uint32_t left = 0, top = 0, right = 0, bottom = 0;
  TURect() = default;
  TURect(uint32_t l, uint32_t t, uint32_t r, uint32_t b) : left(l), top(t), right(r), bottom(b) {}
  // From a signed rectangle: negative edges become 0 and reversed edges are put in order.
  static TURect Check(const TRect& r) {
    int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    if (rr < l) { int s = l; l = rr; rr = s; }
    if (b < t) { int s = t; t = b; b = s; }
    auto clampU = [](int v) { return uint32_t(v < 0 ? 0 : v); };
    return TURect(clampU(l), clampU(t), clampU(rr), clampU(b));
  }
  TRect ToRect() const { return TRect(int(left), int(top), int(right), int(bottom)); }
  bool operator==(const TURect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

struct TColor32;

// Colour with float components from 0 to 1.
struct TColor {
  float r = 1, g = 1, b = 1, a = 1;
  TColor() = default;
  TColor(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  inline TColor(const TColor32& c);
  TColor operator*(const TColor& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const TColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const TColor& o) const { return !(*this == o); }
};

// Packed 8-bit colour, 0xAARRGGBB.
struct TColor32 {
  uint32_t argb = 0xffffffff;
  TColor32() = default;
  explicit TColor32(uint32_t v) : argb(v) {}
  TColor32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
      : argb(uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b) {}
  explicit TColor32(const TColor& c) {
    auto q = [](float v) { v = v < 0 ? 0 : (v > 1 ? 1 : v); return uint32_t(v * 255.0f + 0.5f); };
    argb = q(c.a) << 24 | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
  }
  uint8_t A() const { return uint8_t(argb >> 24); }
  uint8_t R() const { return uint8_t(argb >> 16); }
  uint8_t G() const { return uint8_t(argb >> 8); }
  uint8_t B() const { return uint8_t(argb); }
  bool operator==(const TColor32& o) const { return argb == o.argb; }
};

inline TColor::TColor(const TColor32& c)
    : r(c.R() / 255.0f), g(c.G() / 255.0f), b(c.B() / 255.0f), a(c.A() / 255.0f) {}
