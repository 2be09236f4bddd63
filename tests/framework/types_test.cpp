// The value types' arithmetic that drawing and hit tests rely on.
#include <gtest/gtest.h>

#include <cmath>

#include "fw/types.h"

namespace {

void ExpectNear(const TVec2& a, const TVec2& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST(TMat3Test, InPlaceRotateAndScaleActAboutTheObjectsOrigin) {
  TMat3 m;
  m.SetTranslation(100, 50);
  m.Scale(2, 3);
  m.Rotate(float(M_PI / 2));  // a quarter turn, clockwise on screen
  // The object's origin stays where the matrix placed it.
  ExpectNear(m.Transform(TVec2(0, 0)), TVec2(100, 50));
  // (1, 0) is turned to (0, 1), then scaled to (0, 3), then placed.
  ExpectNear(m.Transform(TVec2(1, 0)), TVec2(100, 53));
  m.Translate(-100, 0);
  ExpectNear(m.Transform(TVec2(1, 0)), TVec2(0, 53));
}

TEST(TMat3Test, InverseUndoesTheTransform) {
  const TMat3 m = TMat3::Scaling(3, 1.5f) * TMat3::Shear(0.4f, 0) * TMat3::Rotation(33) *
                  TMat3::Translation(-20, 70);
  TMat3 inv;
  ASSERT_TRUE(m.Inverse(&inv));
  for (const TVec2& p : {TVec2(0, 0), TVec2(12.5f, -3), TVec2(500, 400)})
    ExpectNear(inv.Transform(m.Transform(p)), p);
  EXPECT_FALSE(TMat3::Scaling(0, 1).Inverse(&inv));
}

TEST(TRectTest, IntersectionAndUnsignedCheck) {
  EXPECT_EQ(TRect(0, 0, 10, 10).Intersect(TRect(5, -5, 20, 5)), TRect(5, 0, 10, 5));
  EXPECT_TRUE(TRect(0, 0, 10, 10).Intersect(TRect(20, 20, 30, 30)).IsEmpty());
  EXPECT_EQ(TURect::Check(TRect(30, -5, 10, 20)), TURect(10, 0, 30, 20));
  EXPECT_TRUE(TRect(0, 0, 10, 10).IsInside(TPoint(9, 0)));
  EXPECT_FALSE(TRect(0, 0, 10, 10).IsInside(TPoint(10, 0)));
}

TEST(TColorTest, PackingRoundTrips) {
  const TColor32 c(TColor(1, 0.5f, 0, 0.25f));
  EXPECT_EQ(c.argb, 0x40ff8000u);
  const TColor back(c);
  EXPECT_NEAR(back.g, 0.5f, 0.01f);
  EXPECT_NEAR(back.a, 0.25f, 0.01f);
}

}  // namespace
