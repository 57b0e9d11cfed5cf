// A streaming JSON writer into one buffered output: no document is built, numbers go
// through std::to_chars, texts are escaped as they are copied.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

class JsonOut {
  public:
    // The buffer goes to out whenever it holds flushAt bytes.
    explicit JsonOut(std::FILE* out, std::size_t flushAt = 1 << 20);
    ~JsonOut();  // flushes
    JsonOut(const JsonOut&) = delete;
    JsonOut& operator=(const JsonOut&) = delete;

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // A key of the object being written.
    void Key(std::string_view key);
    void String(std::string_view text);
    void Number(double value);
    void Bool(bool value);
    void Null();
    void Flush();

    // A value whose JSON text comes in pieces: BeginRaw, then Raw for each piece.
    void BeginRaw() { Separate(); }
    void Raw(std::string_view text);

  private:
    void Open(char c);
    void Close(char c);
    void Separate();
    [[noreturn]] static void Failed();
    void Written() {
        if (buffer_.size() >= flushAt_) Flush();
    }

    std::FILE* out_;
    std::size_t flushAt_;
    std::string buffer_;
    bool first_ = true;      // no value yet at this level
    bool afterKey_ = false;  // a key was written, its value follows
};

}  // namespace cli
