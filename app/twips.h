#pragma once

namespace app {

// Every position the window keeps (the stored window place, the layout rules,
// the splitter) is in twips, 1440 to the inch, so it means the same on any screen.
constexpr int Twips_Per_Inch = 1440;

// Twips per screen pixel for a logical DPI: 15 at 96 DPI. A DPI the platform
// could not report falls back to 96 rather than dividing by zero.
constexpr int Twips_Per_Pixel(int logical_dpi) { return Twips_Per_Inch / (logical_dpi > 0 ? logical_dpi : 96); }

constexpr int Pixels_To_Twips(int pixels, int logical_dpi) { return pixels * Twips_Per_Pixel(logical_dpi); }

constexpr int Twips_To_Pixels(int twips, int logical_dpi) { return twips / Twips_Per_Pixel(logical_dpi); }

}  // namespace app
