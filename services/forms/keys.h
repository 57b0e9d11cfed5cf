// Key codes and shift states of the operator's key events, independent of the toolkit
// that draws the form. Letters and digits use their upper-case character code.
#pragma once

#include <cstdint>

namespace svc {

using TKey = std::uint16_t;

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;

namespace vk {
constexpr TKey None = 0;
constexpr TKey Back = 8;
constexpr TKey Tab = 9;
constexpr TKey Return = 13;
constexpr TKey Escape = 27;
constexpr TKey Space = 32;
constexpr TKey PageUp = 33;
constexpr TKey PageDown = 34;
constexpr TKey End = 35;
constexpr TKey Home = 36;
constexpr TKey Left = 37;
constexpr TKey Up = 38;
constexpr TKey Right = 39;
constexpr TKey Down = 40;
constexpr TKey Insert = 45;
constexpr TKey Delete = 46;
constexpr TKey F1 = 112;
constexpr TKey F2 = 113;
constexpr TKey F3 = 114;
constexpr TKey F4 = 115;
constexpr TKey F5 = 116;
constexpr TKey F12 = 123;
}  // namespace vk

// A short cut as menus write it ("Ctrl+L", "Ctrl+Enter", "F1"): empty when none.
struct TShortCut {
    TKey Key = vk::None;
    TShiftState Shift = 0;
    bool Empty() const { return Key == vk::None; }
    bool Matches(TKey key, TShiftState shift) const {
        return !Empty() && key == Key && shift == Shift;
    }
};

// "Ctrl+L" -> {'L', ssCtrl}; an unreadable text gives an empty short cut.
TShortCut TextToShortCut(const char* text);

}  // namespace svc
