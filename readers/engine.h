// The common return-file reader: opens the file named in the import form, reads it line
// by line and runs a reader description on every line, filling the form's staging
// tables. Never uses the user interface directly: progress goes through the staging's
// gauge position and message-pump callback.
#pragma once

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "import/staging.h"
#include "import/text_view.h"
#include "readers/description.h"

namespace readers {

// A working value: a short text held in place, so nothing is allocated per record.
class WorkText {
  public:
    static constexpr std::size_t kCapacity = 40;
    std::string_view View() const { return {buf_.data(), len_}; }
    void Assign(std::string_view text) {
        len_ = text.size() < kCapacity ? text.size() : kCapacity;
        if (len_ > 0) std::memcpy(buf_.data(), text.data(), len_);
    }
    void Clear() { len_ = 0; }

  private:
    std::array<char, kCapacity> buf_{};
    std::size_t len_ = 0;
};

// One reading in progress; hooks receive it.
struct Context {
    Context(Cli_rec00202::ImportStaging& staging, const ReaderDescription& description,
            bool cobrancaMode)
        : st(staging), d(description), cobranca(cobrancaMode) {}

    Cli_rec00202::ImportStaging& st;
    const ReaderDescription& d;
    bool cobranca;
    std::string_view line;  // the line being read, without its end
    int lineNo = 0;         // 1 for the first line of the file
    int errLine = 0;        // the line errors are recorded against (a segment U: the T before)
    std::array<WorkText, static_cast<int>(Work::Count)> work{};
    double ownFeeHolder = 0;  // for descriptions without a unit holder

    // The situation of the record in progress as the steps test it ([0] on the reason
    // text, [1] on two blanks). The routine's inputs stay the same from step to step, and
    // so do its answer and its effect on IDPROTESTREC; a step that could change them
    // forgets it.
    struct SituationMemo {
        bool valid = false;
        std::string_view result;
    };
    std::array<SituationMemo, 2> situation{};
    void ForgetSituation() { situation[0].valid = situation[1].valid = false; }

    std::string_view Get(Work w) const { return work[static_cast<int>(w)].View(); }
    void Put(Work w, std::string_view text) { work[static_cast<int>(w)].Assign(text); }
    std::string_view Cut(Range r) const { return Cli_rec00202::Cut(line, r.first, r.last); }
    double& Fee() { return d.feeHolder ? *d.feeHolder : ownFeeHolder; }
    // An error line with the catalogue text of key, against errLine.
    void Error(std::string_view key, std::string_view flag);
};

// Reads the file named in the staging's Arquivo with the description. Throws
// std::runtime_error when the file cannot be opened or read.
void ReadReturn(Cli_rec00202::ImportStaging& staging, const ReaderDescription& description,
                bool cobranca = true);
// The same on an open stream (which stays open).
void ReadReturn(Cli_rec00202::ImportStaging& staging, const ReaderDescription& description,
                bool cobranca, std::FILE* in);

// The description's situation routine on these inputs, with its effect on IDPROTESTREC.
std::string_view EvaluateSituation(Context& c, std::string_view occurrence,
                                   std::string_view reason);

}  // namespace readers
