// Values shared across the whole program: the name of an anonymous animation and the
// colours used by more than one screen. Defined once here; nothing changes them.
#pragma once

#include "fw/types.h"

namespace morvanto {

// An animation built without a name carries this one; it is never registered by name.
inline constexpr char kAnonymousAnimationName[] = "undefined";

inline const TColor kColorWhite(1.0f, 1.0f, 1.0f, 1.0f);
inline const TColor kColorBlack(0.0f, 0.0f, 0.0f, 1.0f);
// The HUD text colours, given by their byte components.
inline const TColor kColorHudBlue(18.0f / 255.0f, 150.0f / 255.0f, 222.0f / 255.0f, 1.0f);
inline const TColor kColorHudOrange(219.0f / 255.0f, 125.0f / 255.0f, 3.0f / 255.0f, 1.0f);
// Debug highlights and the map's pulsing tint.
inline const TColor kColorBlue(0.0f, 0.0f, 1.0f, 1.0f);
inline const TColor kColorRed(1.0f, 0.0f, 0.0f, 1.0f);
// White with alpha 0: the colour of no highlight.
inline const TColor kColorClear(1.0f, 1.0f, 1.0f, 0.0f);

}  // namespace morvanto
