// A text of a staged record in 16 bytes, half a std::string: most are codes of a few
// characters, kept in place up to 15 bytes; a longer one goes to the heap. A validation
// holds a return's records whole, and they are mostly such texts.
#pragma once

#include <compare>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace retorno_server::methods {

class ShortText {
  public:
    ShortText() { bytes_[kTag] = 0; }
    ShortText(std::string_view text) { Assign(text); }  // NOLINT: implicit, as a string's
    ShortText(const char* text) : ShortText(std::string_view(text)) {}         // NOLINT
    ShortText(const std::string& text) : ShortText(std::string_view(text)) {}  // NOLINT
    ShortText(const ShortText& other) { Assign(other.view()); }
    ShortText(ShortText&& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.bytes_[kTag] = 0;
    }
    ShortText& operator=(const ShortText& other) {
        if (this != &other) *this = other.view();
        return *this;
    }
    ShortText& operator=(ShortText&& other) noexcept {
        if (this != &other) {
            Release();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.bytes_[kTag] = 0;
        }
        return *this;
    }
    ShortText& operator=(std::string_view text) {
        ShortText copy(text);  // the text may be this one's
        return *this = std::move(copy);
    }
    ShortText& operator=(const std::string& text) { return *this = std::string_view(text); }
    ShortText& operator=(const char* text) { return *this = std::string_view(text); }
    ~ShortText() { Release(); }

    std::string_view view() const {
        if (!OnHeap()) return {bytes_, static_cast<std::size_t>(bytes_[kTag])};
        const char* p;
        std::uint32_t n;
        std::memcpy(&p, bytes_, sizeof p);
        std::memcpy(&n, bytes_ + sizeof p, sizeof n);
        return {p, n};
    }
    operator std::string_view() const { return view(); }  // NOLINT: implicit
    std::string str() const { return std::string(view()); }
    operator std::string() const { return str(); }  // NOLINT: implicit, for std::string APIs
    bool empty() const { return view().empty(); }
    void clear() { *this = ShortText(); }
    std::size_t size() const { return view().size(); }

    friend bool operator==(const ShortText& a, const ShortText& b) { return a.view() == b.view(); }
    friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const ShortText& a, const char* b) { return a.view() == b; }
    friend bool operator==(const ShortText& a, const std::string& b) { return a.view() == b; }
    friend std::strong_ordering operator<=>(const ShortText& a, const ShortText& b) {
        return a.view() <=> b.view();
    }
    friend std::string operator+(const std::string& a, const ShortText& b) {
        return a + std::string(b.view());
    }
    friend std::string operator+(const ShortText& a, const std::string& b) {
        return std::string(a.view()) + b;
    }

  private:
    static constexpr std::size_t kTag = 15;  // the length in place, or kHeap
    static constexpr char kHeap = static_cast<char>(0xFF);
    bool OnHeap() const { return bytes_[kTag] == kHeap; }
    void Assign(std::string_view text) {
        if (text.size() < kTag) {
            std::memcpy(bytes_, text.data(), text.size());
            bytes_[kTag] = static_cast<char>(text.size());
            return;
        }
        char* p = new char[text.size()];
        std::memcpy(p, text.data(), text.size());
        const auto n = static_cast<std::uint32_t>(text.size());
        std::memcpy(bytes_, &p, sizeof p);
        std::memcpy(bytes_ + sizeof p, &n, sizeof n);
        bytes_[kTag] = kHeap;
    }
    void Release() {
        if (!OnHeap()) return;
        char* p;
        std::memcpy(&p, bytes_, sizeof p);
        delete[] p;
        bytes_[kTag] = 0;
    }

    char bytes_[16];
};

}  // namespace retorno_server::methods
