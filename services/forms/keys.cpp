/*
 * Parses the text of a short cut such as "Ctrl+Shift+F5" into a key code and a mask of shift
 * flags. TextToShortCut upper-cases the text, strips one modifier from the front at each '+', and
 * gives the remainder to NamedKey. A part that neither step understands makes the whole result
 * empty, so a caller never gets half a short cut.
 */
#include "services/forms/keys.h"

#include <cctype>
#include <string>

namespace svc {

namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TKey NamedKey(const std::string& name) {
    // Tested before the function keys, so "F" alone is the letter F.
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (std::isalnum(c)) return static_cast<TKey>(c);
        return vk::None;
    }
    if (name == "ENTER" || name == "RETURN") return vk::Return;
    if (name == "ESC" || name == "ESCAPE") return vk::Escape;
    if (name == "DEL" || name == "DELETE") return vk::Delete;
    if (name == "INS" || name == "INSERT") return vk::Insert;
    if (name == "TAB") return vk::Tab;
    if (name == "SPACE") return vk::Space;
    if (name == "BKSP" || name == "BACKSPACE") return vk::Back;
    if (name.size() >= 2 && name[0] == 'F') {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return vk::None;
            n = n * 10 + (name[i] - '0');
        }
        // "F5" gives n = 5 and 112 + 5 - 1 = 116; "F13" falls through to None.
        if (n >= 1 && n <= 12) return static_cast<TKey>(vk::F1 + n - 1);
    }
    return vk::None;
}

}  // namespace

TShortCut TextToShortCut(const char* text) {
    TShortCut out;
    if (!text) return out;
    std::string rest = Upper(text);
    TShiftState shift = 0;
    for (;;) {
        auto plus = rest.find('+');
        // A '+' in last place stays in rest, so "Ctrl+" reaches NamedKey as "CTRL+" and yields an
        // empty short cut.
        if (plus == std::string::npos || plus + 1 >= rest.size()) break;
        std::string part = rest.substr(0, plus);
        if (part == "CTRL")
            shift |= ssCtrl;
        else if (part == "SHIFT")
            shift |= ssShift;
        else if (part == "ALT")
            shift |= ssAlt;
        else
            return {};
        rest = rest.substr(plus + 1);
    }
    TKey key = NamedKey(rest);
    if (key == vk::None) return {};
    out.Key = key;
    out.Shift = shift;
    return out;
}

}  // namespace svc
