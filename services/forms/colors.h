// Colours as the forms write them: 24-bit values with blue in the high byte, green in
// the middle and red in the low byte; a few system colours that the view resolves from
// its own palette; and clDefault for "the control's own colour".
#pragma once

#include <cstdint>

namespace svc {

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;    // 255
constexpr TColor clGreen = 0x008000;  // 32768
constexpr TColor clOlive = 0x008080;  // 32896
constexpr TColor clTeal = 0x808000;   // 8421376
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;

// System colours: negative values the view maps to its palette.
constexpr TColor clWindow = static_cast<TColor>(0xFF000005);   // edit background
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);  // disabled edit background
constexpr TColor clInfoBk = static_cast<TColor>(0xFF000018);   // tooltip background
constexpr TColor clDefault = 0x20000000;                       // not set: the view's own

inline bool IsSystemColor(TColor c) {
    return c < 0;
}
inline int RedOf(TColor c) {
    return c & 0xFF;
}
inline int GreenOf(TColor c) {
    return (c >> 8) & 0xFF;
}
inline int BlueOf(TColor c) {
    return (c >> 16) & 0xFF;
}

}  // namespace svc
