// Filter texts of the in-memory tables, compiled once and evaluated per record block.
//
//   expr    := term { OR term }
//   term    := factor { AND factor }
//   factor  := NOT factor | '(' expr ')' | operand cmp operand | field IS [NOT] NULL
//   operand := field | 'text' | number        cmp := = <> < > <= >=
//
// Keywords and field names are case-insensitive; '' inside a quoted text is one quote;
// no blank is needed between tokens ("CDGERAL = 'S'OR CDLINHA = '0000000012'"). Texts
// compare with texts as bytes; numbers and dates compare as numbers, and a quoted
// dd/mm/yyyy[ hh:nn[:ss]] or ISO text against a date field is read as a date. A null
// field makes any comparison false; only IS [NOT] NULL looks at nulls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/data/text_heap.h"

#include "services/data/dataset.h"

namespace svc {

// A value as a quoted filter text, each ' doubled: "CDLINHA = " + QuotedStr(value)
// matches the value whatever it holds and gives the same text as '...' for plain
// values.
std::string QuotedStr(std::string_view value);

// Gives the slot of a field by name, nullptr when there is no such field. May throw
// EDatabaseError for a field that cannot be filtered (a calculated one).
using FilterFieldResolver = std::function<const detail::FieldSlot*(std::string_view name)>;

class TFilter {
  public:
    // Throws EDatabaseError naming the text, the problem and its position.
    static std::shared_ptr<const TFilter> Compile(std::string_view text,
                                                  const FilterFieldResolver& resolve);

    // texts: the heap of the block's table.
    bool Matches(const std::uint8_t* block, const detail::TextHeap& texts) const;
    const std::string& Text() const { return text_; }

    enum class Cmp { Eq, Ne, Lt, Gt, Le, Ge };
    struct Operand {
        enum class Kind { Field, Text, Number } kind = Kind::Text;
        detail::FieldSlot slot;
        std::string text;
        double number = 0;
    };
    struct Node {
        enum class Kind { And, Or, Not, CompareText, CompareNumber, IsNull, IsNotNull } kind;
        int a = -1, b = -1;
        Cmp cmp = Cmp::Eq;
        Operand left, right;
    };

  private:
    friend class FilterParser;
    bool Eval(int node, const std::uint8_t* block, const detail::TextHeap& texts) const;
    std::string text_;
    std::vector<Node> nodes_;
    int root_ = -1;
};

}  // namespace svc
