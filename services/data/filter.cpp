/*
 * Turns a filter text into a tree of conditions and tests records against it. Compile runs a
 * parser that splits the text into tokens, reads them by recursive descent and appends nodes to
 * the filter, which is const once returned. Names are resolved and literals converted during
 * parsing, so errors surface there with a position and Matches only walks the finished tree from
 * root_. Field operands carry a copy of their slot, which locates the cell in the block passed to
 * Matches.
 */
#include "services/data/filter.h"

#include <cctype>
#include <charconv>

#include "services/data/record_cell.h"
#include "services/util/datetime.h"
#include "services/util/number_format.h"
#include "services/util/same_text.h"

namespace svc {
namespace {

// Date cells are read as numbers too, so dates and floats share one kind of comparison.
bool IsNumeric(FieldType t) {
    return t == FieldType::Float || t == FieldType::Date || t == FieldType::DateTime;
}

// The text of a quoted token is shorter than its source, as the quotes are gone, so pos is stored
// separately for error messages.
struct Token {
    enum class Kind { Ident, Text, Number, Op, LParen, RParen, End } kind;
    std::string text;  // identifier, unquoted text, operator, or number as written
    std::size_t pos;   // 0-based byte offset in the filter text
};

}  // namespace

// Grammar from loosest to tightest: OR, AND, NOT, then a parenthesis or a comparison. For example,
// a = 1 OR b = 2 AND NOT c = 3 is read as a = 1 OR (b = 2 AND (NOT c = 3)). The parser holds
// references to the caller's text, resolver and filter, so it must not outlive them, and it is
// meant for a single Run.
class FilterParser {
  public:
    FilterParser(std::string_view text, const FilterFieldResolver& resolve, TFilter& out)
        : text_(text), resolve_(resolve), out_(out) {}

    void Run() {
        Tokenize();
        // Tokenize appends an End token even for a blank text, so front() exists.
        if (tokens_.front().kind == Token::Kind::End) Fail("the text is empty", 0);
        out_.root_ = Expr();
        // Expr stops at the first token it cannot use. In "a = 1 b" that is b, reported at
        // position 7; without this test the rest would be silently ignored.
        if (Peek().kind != Token::Kind::End) Fail("unexpected '" + Peek().text + "'", Peek().pos);
    }

  private:
    // Positions in messages start at 1 and count bytes, so they run ahead of the visible
    // characters after non-ASCII text.
    [[noreturn]] void Fail(const std::string& what, std::size_t pos) {
        throw EDatabaseError("Invalid filter \"" + std::string(text_) + "\": " + what +
                             " at position " + std::to_string(pos + 1));
    }

    void Tokenize() {
        std::size_t i = 0, n = text_.size();
        while (i < n) {
            // As a signed char, a byte of a non-ASCII character would be negative: it would pass
            // for a blank below and be an invalid argument to isalpha.
            unsigned char c = static_cast<unsigned char>(text_[i]);
            if (c <= ' ') {
                ++i;
            } else if (c == '\'') {
                std::size_t start = i++;
                std::string value;
                for (;;) {
                    // Reports the opening quote, since the end of the text would say little about
                    // where the mistake is.
                    if (i >= n) Fail("unterminated text", start);
                    if (text_[i] == '\'') {
                        // Two quotes in a row stand for one inside the text: 'it''s' yields it's.
                        // QuotedStr writes this same form.
                        if (i + 1 < n && text_[i + 1] == '\'') {
                            value += '\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    value += text_[i++];
                }
                tokens_.push_back({Token::Kind::Text, std::move(value), start});
            } else if (std::isalpha(c) || c == '_') {
                std::size_t start = i;
                while (i < n &&
                       (std::isalnum(static_cast<unsigned char>(text_[i])) || text_[i] == '_'))
                    ++i;
                tokens_.push_back(
                    {Token::Kind::Ident, std::string(text_.substr(start, i - start)), start});
            } else if (std::isdigit(c) ||
                       ((c == '-' || c == '.') && i + 1 < n &&
                        std::isdigit(static_cast<unsigned char>(text_[i + 1])))) {
                // A minus or dot starts a number only when a digit follows, so -3 and .5 are
                // accepted but -.5 is not. Something like 1.2.3 is taken whole here and refused
                // later in OperandAt.
                std::size_t start = i++;
                while (i < n &&
                       (std::isdigit(static_cast<unsigned char>(text_[i])) || text_[i] == '.'))
                    ++i;
                tokens_.push_back(
                    {Token::Kind::Number, std::string(text_.substr(start, i - start)), start});
            } else if (c == '(' || c == ')') {
                tokens_.push_back(
                    {c == '(' ? Token::Kind::LParen : Token::Kind::RParen, std::string(1, c), i});
                ++i;
            } else if (c == '=' || c == '<' || c == '>') {
                // The longer operator wins: <= becomes one token, not < followed by =.
                std::size_t start = i++;
                if (i < n && ((c == '<' && (text_[i] == '>' || text_[i] == '=')) ||
                              (c == '>' && text_[i] == '=')))
                    ++i;
                tokens_.push_back(
                    {Token::Kind::Op, std::string(text_.substr(start, i - start)), start});
            } else {
                Fail("unexpected character '" + std::string(1, static_cast<char>(c)) + "'", i);
            }
        }
        // Serves as a sentinel. No path takes the End token, so Peek stays within the list; its
        // text is worded to fit the "but found" messages.
        tokens_.push_back({Token::Kind::End, "end of text", n});
    }

    const Token& Peek() const { return tokens_[at_]; }
    // The reference stays valid after later calls because the token list no longer changes once
    // Tokenize is done. Factor relies on this for `first` and `op`.
    const Token& Take() { return tokens_[at_++]; }
    // Only identifiers count, so a quoted 'AND' remains an ordinary text.
    bool IsKeyword(const Token& t, std::string_view kw) const {
        return t.kind == Token::Kind::Ident && IEquals(t.text, kw);
    }
    bool IsReserved(const Token& t) const {
        return IsKeyword(t, "AND") || IsKeyword(t, "OR") || IsKeyword(t, "NOT") ||
               IsKeyword(t, "IS") || IsKeyword(t, "NULL");
    }

    // Nodes refer to each other by index because the vector may move them as it grows. Children
    // are added before their parent, so a child has the lower index.
    int Add(TFilter::Node node) {
        out_.nodes_.push_back(std::move(node));
        return static_cast<int>(out_.nodes_.size()) - 1;
    }

    // Chains group to the left: for a = 1 OR b = 2 OR c = 3 the first two comparisons are nodes 0
    // and 1, their Or is 2, the third comparison is 3 and the root Or is 4.
    int Expr() {
        int left = Term();
        while (IsKeyword(Peek(), "OR")) {
            Take();
            int right = Term();
            left = Add({TFilter::Node::Kind::Or, left, right, {}, {}, {}});
        }
        return left;
    }

    // Binds tighter than OR because Expr reads a whole Term for each of its sides.
    int Term() {
        int left = Factor();
        while (IsKeyword(Peek(), "AND")) {
            Take();
            int right = Factor();
            left = Add({TFilter::Node::Kind::And, left, right, {}, {}, {}});
        }
        return left;
    }

    int Factor() {
        if (IsKeyword(Peek(), "NOT")) {
            Take();
            // NOT covers just the next factor: NOT a = 1 AND b = 2 means (NOT a = 1) AND b = 2.
            // The recursion also allows NOT NOT.
            int inner = Factor();
            return Add({TFilter::Node::Kind::Not, inner, -1, {}, {}, {}});
        }
        if (Peek().kind == Token::Kind::LParen) {
            Take();
            int inner = Expr();
            if (Peek().kind != Token::Kind::RParen)
                Fail("expected ')' but found '" + Peek().text + "'", Peek().pos);
            Take();
            // Parentheses leave no node of their own; they only decide which node becomes the
            // child.
            return inner;
        }
        const Token& first = Peek();
        TFilter::Operand left = OperandAt();
        if (IsKeyword(Peek(), "IS")) {
            Take();
            bool negated = false;
            if (IsKeyword(Peek(), "NOT")) {
                Take();
                negated = true;
            }
            if (!IsKeyword(Peek(), "NULL"))
                Fail("expected NULL but found '" + Peek().text + "'", Peek().pos);
            Take();
            // Eval looks up the cell through the operand's slot, which a literal does not have.
            if (left.kind != TFilter::Operand::Kind::Field)
                Fail("IS NULL needs a field", first.pos);
            TFilter::Node node{};
            node.kind = negated ? TFilter::Node::Kind::IsNotNull : TFilter::Node::Kind::IsNull;
            node.left = std::move(left);
            return Add(std::move(node));
        }
        if (Peek().kind != Token::Kind::Op)
            Fail("expected a comparison after '" + first.text + "' but found '" + Peek().text + "'",
                 Peek().pos);
        const Token& op = Take();
        // Tokenize produces just six operators, so whatever is left at the end of this chain is
        // >=.
        TFilter::Cmp cmp = op.text == "="    ? TFilter::Cmp::Eq
                           : op.text == "<>" ? TFilter::Cmp::Ne
                           : op.text == "<"  ? TFilter::Cmp::Lt
                           : op.text == ">"  ? TFilter::Cmp::Gt
                           : op.text == "<=" ? TFilter::Cmp::Le
                                             : TFilter::Cmp::Ge;
        TFilter::Operand right = OperandAt();
        return Add(Comparison(std::move(left), cmp, std::move(right), op.pos));
    }

    TFilter::Operand OperandAt() {
        const Token& t = Peek();
        TFilter::Operand o;
        switch (t.kind) {
            case Token::Kind::Ident: {
                // Reserved words cannot name a field here, so a column called IS or NULL cannot be
                // used in a filter.
                if (IsReserved(t))
                    Fail("expected a field or a value but found '" + t.text + "'", t.pos);
                const detail::FieldSlot* slot = resolve_(t.text);
                if (!slot) Fail("unknown field '" + t.text + "'", t.pos);
                o.kind = TFilter::Operand::Kind::Field;
                // Copied so that evaluating the filter later needs neither the resolver nor the
                // field object.
                o.slot = *slot;
                o.text = t.text;
                break;
            }
            case Token::Kind::Text:
                o.kind = TFilter::Operand::Kind::Text;
                o.text = t.text;
                break;
            case Token::Kind::Number: {
                o.kind = TFilter::Operand::Kind::Number;
                o.text = t.text;
                // from_chars ignores the locale, so the decimal separator is a dot everywhere. It
                // stops at the first character that does not fit, hence the test that the whole
                // token was used: 1.2.3 stops at the second dot.
                auto res = std::from_chars(t.text.data(), t.text.data() + t.text.size(), o.number);
                if (res.ec != std::errc() || res.ptr != t.text.data() + t.text.size())
                    Fail("invalid number '" + t.text + "'", t.pos);
                break;
            }
            default:
                Fail("expected a field or a value but found '" + t.text + "'", t.pos);
        }
        Take();
        return o;
    }

    // Decides how two operands compare and turns literals into the field's kind.
    TFilter::Node Comparison(TFilter::Operand l, TFilter::Cmp cmp, TFilter::Operand r,
                             std::size_t pos) {
        using K = TFilter::Operand::Kind;
        auto numericSide = [](const TFilter::Operand& o) {
            return o.kind == K::Number || (o.kind == K::Field && IsNumeric(o.slot.type));
        };
        auto textSide = [](const TFilter::Operand& o) {
            return o.kind == K::Text || (o.kind == K::Field && !IsNumeric(o.slot.type));
        };
        // A quoted text against a number or date field is read as that kind.
        auto convert = [&](TFilter::Operand& lit, const TFilter::Operand& field) {
            if (lit.kind != K::Text || field.kind != K::Field || !IsNumeric(field.slot.type))
                return;
            // Converting here means a bad literal fails once, with its position, and records are
            // compared as plain doubles without parsing text each time.
            double v;
            bool ok = field.slot.type == FieldType::Float
                          ? SysUtils::TryStrToFloat(lit.text, v)
                          : (SysUtils::TryStrToDateTime(lit.text, v) ||
                             SysUtils::TryIsoToDateTime(lit.text, v));
            if (!ok)
                Fail("'" + lit.text + "' is not a " +
                         (field.slot.type == FieldType::Float ? "number" : "date") +
                         " for field '" + field.text + "'",
                     pos);
            // From here on the literal counts as a number, which lets it pass the numericSide test
            // below.
            lit.kind = K::Number;
            lit.number = v;
        };
        // Run both ways because the literal may stand on either side, as in '5' < x. Two fields or
        // two literals are left as they are.
        convert(r, l);
        convert(l, r);
        TFilter::Node node{};
        if (textSide(l) && textSide(r)) {
            node.kind = TFilter::Node::Kind::CompareText;
        } else if (numericSide(l) && numericSide(r)) {
            node.kind = TFilter::Node::Kind::CompareNumber;
        } else {
            // Only quoted literals are converted, and only against a field: a text field compared
            // with a bare 5 ends up here, and so does '5' = 5.
            Fail("cannot compare a text with a number", pos);
        }
        node.cmp = cmp;
        node.left = std::move(l);
        node.right = std::move(r);
        return node;
    }

    std::string_view text_;
    const FilterFieldResolver& resolve_;
    TFilter& out_;
    std::vector<Token> tokens_;
    // Moves forward only; one token of lookahead is enough for this grammar.
    std::size_t at_ = 0;
};

// Doubles inner quotes so that Tokenize reads the value back unchanged: it's becomes 'it''s'.
std::string QuotedStr(std::string_view value) {
    std::string out = "'";
    for (char c : value) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// The filter keeps its own copy of the text, while the parser works on the caller's view, which
// has to last just for this call.
std::shared_ptr<const TFilter> TFilter::Compile(std::string_view text,
                                                const FilterFieldResolver& resolve) {
    auto filter = std::make_shared<TFilter>();
    filter->text_ = std::string(text);
    FilterParser(text, resolve, *filter).Run();
    return filter;
}

// The block must have the layout the slots were resolved against, and texts must be the heap that
// holds its long texts.
bool TFilter::Matches(const std::uint8_t* block, const detail::TextHeap& texts) const {
    return Eval(root_, block, texts);
}

namespace {

// For texts these operators compare bytes, so upper and lower case differ: 'a' = 'A' is false.
template <typename T>
bool Apply(TFilter::Cmp cmp, const T& a, const T& b) {
    switch (cmp) {
        case TFilter::Cmp::Eq:
            return a == b;
        case TFilter::Cmp::Ne:
            return a != b;
        case TFilter::Cmp::Lt:
            return a < b;
        case TFilter::Cmp::Gt:
            return a > b;
        case TFilter::Cmp::Le:
            return a <= b;
        case TFilter::Cmp::Ge:
            return a >= b;
    }
    return false;
}

}  // namespace

// Logic is two-valued: comparing a null field gives false for every operator, <> included, and NOT
// then turns that into true. With a null city, city <> 'x' rejects the record but NOT city = 'x'
// accepts it.
bool TFilter::Eval(int index, const std::uint8_t* block, const detail::TextHeap& texts) const {
    const Node& n = nodes_[index];
    using K = Operand::Kind;
    switch (n.kind) {
        case Node::Kind::And:
            return Eval(n.a, block, texts) && Eval(n.b, block, texts);
        case Node::Kind::Or:
            return Eval(n.a, block, texts) || Eval(n.b, block, texts);
        case Node::Kind::Not:
            return !Eval(n.a, block, texts);
        case Node::Kind::IsNull:
            return detail::CellIsNull(n.left.slot, block);
        case Node::Kind::IsNotNull:
            return !detail::CellIsNull(n.left.slot, block);
        case Node::Kind::CompareText: {
            std::string_view a, b;
            if (n.left.kind == K::Field) {
                // Tested before the cell is read, so null does not get compared as if it were an
                // empty text.
                if (detail::CellIsNull(n.left.slot, block)) return false;
                a = detail::CellText(n.left.slot, block, texts);
            } else {
                a = n.left.text;
            }
            if (n.right.kind == K::Field) {
                if (detail::CellIsNull(n.right.slot, block)) return false;
                b = detail::CellText(n.right.slot, block, texts);
            } else {
                b = n.right.text;
            }
            return Apply(n.cmp, a, b);
        }
        case Node::Kind::CompareNumber: {
            double a, b;
            if (n.left.kind == K::Field) {
                // Without this test a null number would take part in the comparison with whatever
                // value its cell yields.
                if (detail::CellIsNull(n.left.slot, block)) return false;
                a = detail::CellNumber(n.left.slot, block);
            } else {
                a = n.left.number;
            }
            if (n.right.kind == K::Field) {
                if (detail::CellIsNull(n.right.slot, block)) return false;
                b = detail::CellNumber(n.right.slot, block);
            } else {
                b = n.right.number;
            }
            return Apply(n.cmp, a, b);
        }
    }
    return false;
}

}  // namespace svc
