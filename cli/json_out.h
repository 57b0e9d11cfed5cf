// A streaming JSON writer into one buffered output: no document is built, numbers go
// through std::to_chars, texts are escaped as they are copied.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

namespace cli {

class JsonOut {
  public:
    explicit JsonOut(std::FILE* out, std::size_t bufferSize = 1 << 20);
    ~JsonOut();  // flushes
    JsonOut(const JsonOut&) = delete;
    JsonOut& operator=(const JsonOut&) = delete;

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // A key of the object being written; Raw keys are written as given (already quoted
    // and followed by ':').
    void Key(std::string_view key);
    void RawKey(std::string_view quotedKeyAndColon);
    void String(std::string_view text);
    void Number(double value);
    void Bool(bool value);
    void Null();
    void Flush();

    // The JSON text of key: "\"KEY\":".
    static std::string QuotedKey(std::string_view key);

  private:
    void Open(char c);
    void Close(char c);
    void Separate();
    void Put(char c) {
        if (used_ == buffer_.size()) Flush();
        buffer_[used_++] = c;
    }
    void Put(std::string_view text);
    void Escaped(std::string_view text);

    std::FILE* out_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool first_ = true;      // no value yet at this level
    bool afterKey_ = false;  // a key was written, its value follows
};

}  // namespace cli
