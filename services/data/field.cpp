/*
 * Reads and writes one field of the dataset's current record, converting between the stored cell
 * and text, number or date. Getters ask ReadBlock for the record's memory and return an empty or
 * zero result when there is none. Setters ask WriteBlock, which throws when writing is not
 * allowed, then change the cell and call Written so that calculated values and listeners follow. A
 * setter that does not fit the field's type passes the value on to one that does.
 */
#include <cmath>

#include "services/data/dataset.h"
#include "services/data/dataset_impl.h"
#include "services/data/record_cell.h"
#include "services/util/datetime.h"
#include "services/util/number_format.h"

namespace svc {
const std::uint8_t* TField::ReadBlock() const {
    if (dataset_->state_ == DataSetState::Inactive) return nullptr;
    auto& m = *dataset_->impl_;
    if (!slot_.calculated) return m.ReadBlock();
    // The stored block is tested first so that a calculated field reads as null when there is no
    // current record, without running OnCalcFields.
    return m.ReadBlock() ? m.ReadCalcBlock() : nullptr;
}

// The text heap has to match the block: long texts of calculated cells are kept in calcTexts,
// those of stored records and the edit buffer in texts.
std::string_view TField::TextIn(const std::uint8_t* block) const {
    const auto& m = *dataset_->impl_;
    return detail::CellText(slot_, block, slot_.calculated ? m.calcTexts : m.texts);
}

bool TField::IsNull() const {
    const std::uint8_t* b = ReadBlock();
    return !b || detail::CellIsNull(slot_, b);
}

// Returns a view, not a copy, so use it before the record is changed or left. Unlike AsString it
// refuses number and date fields instead of formatting them.
std::string_view TField::AsStringView() const {
    if (!IsText())
        throw EDatabaseError(Describe(*dataset_) + ": field '" + name_ + "' is not a text field");
    const std::uint8_t* b = ReadBlock();
    return b ? TextIn(b) : std::string_view{};
}

// Ignores OnGetText and DisplayFormat; DisplayText is the one that applies them.
std::string TField::AsString() const {
    const std::uint8_t* b = ReadBlock();
    if (!b || detail::CellIsNull(slot_, b)) return {};
    switch (type_) {
        case FieldType::String:
        case FieldType::FixedString:
            return std::string(TextIn(b));
        case FieldType::Float:
            return SysUtils::FloatToStr(detail::CellNumber(slot_, b));
        case FieldType::Date:
            return SysUtils::DateToStr(detail::CellNumber(slot_, b));
        case FieldType::DateTime:
            return SysUtils::DateTimeToStr(detail::CellNumber(slot_, b));
    }
    return {};
}

// Null and a missing record both give 0, so ask IsNull where a real 0 must be told apart.
double TField::AsFloat() const {
    const std::uint8_t* b = ReadBlock();
    if (!b || detail::CellIsNull(slot_, b)) return 0;
    if (!IsText()) return detail::CellNumber(slot_, b);
    double v;
    auto text = TextIn(b);
    if (!SysUtils::TryStrToFloat(text, v))
        throw EDatabaseError(Describe(*dataset_) + ": '" + std::string(text) + "' in field '" +
                             name_ + "' is not a number");
    return v;
}

TDateTime TField::AsDateTime() const {
    const std::uint8_t* b = ReadBlock();
    if (!b || detail::CellIsNull(slot_, b)) return 0;
    if (!IsText()) return detail::CellNumber(slot_, b);
    TDateTime v;
    auto text = TextIn(b);
    // The ISO form is tried only after the ordinary date format has failed, so a text that both
    // accept takes the first reading.
    if (!SysUtils::TryStrToDateTime(text, v) && !SysUtils::TryIsoToDateTime(text, v))
        throw EDatabaseError(Describe(*dataset_) + ": '" + std::string(text) + "' in field '" +
                             name_ + "' is not a date");
    return v;
}

// Dates come back as plain doubles, just like floats. SetValue therefore looks at the field's own
// type, not the value, to choose between SetDateTime and SetFloat.
Value TField::GetValue() const {
    const std::uint8_t* b = ReadBlock();
    if (!b || detail::CellIsNull(slot_, b)) return std::monostate{};
    if (IsText()) return std::string(TextIn(b));
    return detail::CellNumber(slot_, b);
}

std::string TField::DisplayText() const {
    // The handler replaces everything below, including the empty result for null, so it has to
    // deal with null itself. It must not call DisplayText on the same field, which would call it
    // again.
    if (OnGetText) return OnGetText(*this);
    const std::uint8_t* b = ReadBlock();
    if (!b || detail::CellIsNull(slot_, b)) return {};
    if (IsText()) return std::string(TextIn(b));
    double v = detail::CellNumber(slot_, b);
    // DisplayFormat is read as a number pattern for Float fields and as a date pattern for date
    // fields; text fields ignore it.
    if (type_ == FieldType::Float)
        return DisplayFormat.empty() ? SysUtils::FloatToStr(v)
                                     : SysUtils::FormatFloat(DisplayFormat, v);
    if (!DisplayFormat.empty()) return SysUtils::FormatDateTime(DisplayFormat, v);
    return type_ == FieldType::Date ? SysUtils::DateToStr(v) : SysUtils::DateTimeToStr(v);
}

void TField::SetString(std::string_view text) {
    auto& m = *dataset_->impl_;
    // Asked for before parsing, so a write in the wrong state is reported as such even when the
    // text is invalid too.
    std::uint8_t* b = m.WriteBlock(*this);
    // An empty text stores null for every field type, text fields included.
    if (text.empty()) {
        detail::CellClear(slot_, b);
        m.Written(*this);
        return;
    }
    if (IsText()) {
        // Must outlive the CellSetText call, since the view that AsUtf8 returns may point into it.
        // Conversion comes before the cut to slot_.size.
        std::string scratch;
        detail::CellSetText(slot_, b, detail::FirstChars(detail::AsUtf8(text, scratch), slot_.size),
                            slot_.calculated ? m.calcTexts : m.texts);
        m.Written(*this);
        return;
    }
    double v;
    bool ok = type_ == FieldType::Float
                  ? SysUtils::TryStrToFloat(text, v)
                  : (SysUtils::TryStrToDateTime(text, v) || SysUtils::TryIsoToDateTime(text, v));
    if (!ok)
        throw EDatabaseError(Describe(*dataset_) + ": '" + std::string(text) + "' is not a valid " +
                             (type_ == FieldType::Float ? "number" : "date") + " for field '" +
                             name_ + "'");
    // The typed setter applies its range checks and rounding and calls Written, so it is not
    // called here as well.
    if (type_ == FieldType::Float)
        SetFloat(v);
    else
        SetDateTime(v);
}

void TField::SetFloat(double value) {
    if (type_ == FieldType::Date || type_ == FieldType::DateTime) {
        SetDateTime(value);
        return;
    }
    if (IsText()) {
        SetString(SysUtils::FloatToStr(value));
        return;
    }
    auto& m = *dataset_->impl_;
    std::uint8_t* b = m.WriteBlock(*this);
    // A NaN is neither less nor greater than any number, so RowBefore would treat it as equal to
    // all of them and the sort would lose its consistent order.
    if (!std::isfinite(value))
        throw EDatabaseError(Describe(*dataset_) + ": field '" + name_ + "' needs a finite number");
    detail::CellSetNumber(slot_, b, value);
    m.Written(*this);
}

// SetFloat forwards date fields here and this forwards Float fields there, so the two cannot call
// each other in circles.
void TField::SetDateTime(TDateTime value) {
    if (IsText()) {
        SetString(type_ == FieldType::Date ? SysUtils::DateToStr(value)
                                           : SysUtils::DateTimeToStr(value));
        return;
    }
    if (type_ == FieldType::Float) {
        SetFloat(value);
        return;
    }
    auto& m = *dataset_->impl_;
    std::uint8_t* b = m.WriteBlock(*this);
    if (!std::isfinite(value) || value < SysUtils::kMinDateTime ||
        value >= SysUtils::kMaxDateTime + 1e-8)
        throw EDatabaseError(Describe(*dataset_) + ": field '" + name_ +
                             "' needs a date between 01/01/0001 and 31/12/9999");
    // Rounding comes before the clamp because it can carry a time into the next day. A day has
    // 86400000 milliseconds, so the clamped fraction 86399999 / 86400000 is 23:59:59.999.
    value =
        type_ == FieldType::Date ? SysUtils::DatePart(value) : SysUtils::RoundToMillisecond(value);
    // 31/12/9999 23:59:59.9995 and later would round into the year 10000.
    if (value >= 2958466.0) value = 2958465.0 + 86399999.0 / 86400000.0;
    detail::CellSetNumber(slot_, b, value);
    m.Written(*this);
}

void TField::SetValue(const Value& value) {
    if (std::holds_alternative<std::monostate>(value))
        Clear();
    else if (auto* s = std::get_if<std::string>(&value))
        SetString(*s);
    else if (IsDate())
        SetDateTime(std::get<double>(value));
    else
        SetFloat(std::get<double>(value));
}

void TField::Clear() {
    auto& m = *dataset_->impl_;
    std::uint8_t* b = m.WriteBlock(*this);
    detail::CellClear(slot_, b);
    m.Written(*this);
}

}  // namespace svc
