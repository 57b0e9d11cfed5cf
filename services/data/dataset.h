// In-memory client table: typed fields, a current record with browse/insert/edit states,
// text filters, events and data packets (JSON on the wire, MessagePack in log files).
//
// Records live in fixed-layout byte blocks (one block per record, every field at a fixed
// offset), so appending and filling a record allocates nothing per field.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace svc {

// The platform's date numbering: days since 30/12/1899, the fraction is the time of day.
using TDateTime = double;
constexpr TDateTime kZeroDate = 0.0;

enum class FieldType { String, FixedString, Float, Date, DateTime };
enum class DataSetState { Inactive, Browse, Insert, Edit };

// A field value outside a record: null, text, or number (dates are numbers too).
using Value = std::variant<std::monostate, std::string, double>;

class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TClientDataSet;

class TField {
public:
    const std::string& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }
    int Index() const { return index_; }
    bool IsText() const { return type_ == FieldType::String || type_ == FieldType::FixedString; }
    bool IsDate() const { return type_ == FieldType::Date || type_ == FieldType::DateTime; }

    std::string DisplayLabel;   // column title; the field name when empty
    std::string DisplayFormat;  // "#,##0.00" for amounts; empty = plain
    std::string EditFormat;
    std::string EditMask;       // e.g. "999;0; "
    bool Visible = true;
    bool Calculated = false;
    // Display text override (the platform's OnGetText).
    std::function<std::string(const TField&)> OnGetText;

    // Reads of the current record (the edit buffer while inserting or editing).
    bool IsNull() const;
    std::string_view AsStringView() const;  // text fields only; empty when null
    std::string AsString() const;           // numbers and dates as plain text
    double AsFloat() const;                 // null gives 0
    TDateTime AsDateTime() const;           // null gives 0
    Value GetValue() const;
    // Display text: OnGetText if set, else DisplayFormat / dd/mm/yyyy.
    std::string DisplayText() const;

    // Writes need insert or edit state (or a calc-fields event for calculated fields).
    // Empty text leaves a text field null; longer text is cut to Size().
    void SetString(std::string_view text);
    void SetFloat(double value);
    void SetDateTime(TDateTime value);
    void SetValue(const Value& value);
    void Clear();

    TClientDataSet& DataSet() const { return *dataset_; }

private:
    friend class TClientDataSet;
    TClientDataSet* dataset_ = nullptr;
    std::string name_;
    FieldType type_ = FieldType::String;
    int size_ = 0;
    int index_ = 0;
    std::uint32_t offset_ = 0;  // byte offset in the record block
};

// What a data-aware control hears from its table.
enum class DataEvent { Reset, RecordChanged, Scrolled, StateChanged };

class TClientDataSet {
public:
    explicit TClientDataSet(std::string name = {});
    ~TClientDataSet();
    TClientDataSet(const TClientDataSet&) = delete;
    TClientDataSet& operator=(const TClientDataSet&) = delete;

    const std::string& Name() const { return name_; }

    // Field definitions; only while inactive. CreateDataSet opens an empty table.
    TField& AddField(std::string name, FieldType type, int size = 0, std::string label = {});
    void CreateDataSet();
    bool Active() const { return state_ != DataSetState::Inactive; }
    void Close();  // keeps the field definitions, drops the rows
    DataSetState State() const { return state_; }
    bool Editing() const { return state_ == DataSetState::Insert || state_ == DataSetState::Edit; }

    int FieldCount() const;
    TField& Fields(int index);
    const TField& Fields(int index) const;
    TField* FindField(std::string_view name);
    TField& FieldByName(std::string_view name);  // throws EDatabaseError for an unknown name
    const TField& FieldByName(std::string_view name) const;

    // Editing. Append/Insert run OnNewRecord; Post stores, Cancel drops the edit buffer.
    void Append();
    void Insert();
    void Edit();  // on an empty table: starts a first record (insert)
    void Post();
    void Cancel();
    void Delete();
    void EmptyDataSet();

    // Navigation over the visible records (the filter applies).
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;  // visible records
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const;  // 1-based among the visible records, 0 when empty
    void SetRecNo(int recNo);

    // Filter texts as the forms write them: "NOT BOLETO IS NULL",
    // "CDGERAL = 'S'OR CDLINHA = '0000000007'". A malformed text or an unknown field
    // throws EDatabaseError when the filter is switched on.
    void SetFilter(std::string text);
    const std::string& Filter() const { return filter_text_; }
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }

    // Sort order for the sortable grid: a field name, "" for insertion order.
    void SetIndexFieldName(std::string name, bool descending = false);

    // Events.
    std::function<void(TClientDataSet&)> OnNewRecord;
    std::function<void(TClientDataSet&)> AfterScroll;
    std::function<void(TClientDataSet&)> OnCalcFields;
    std::function<void(TClientDataSet&)> OnStateChange;
    int Subscribe(std::function<void(DataEvent)> listener);
    void Unsubscribe(int id);
    void DisableControls();  // listeners and AfterScroll are held back until EnableControls
    void EnableControls();
    bool ControlsDisabled() const;

    // Data packets: every field (name, type, size) and every stored record, filter or not.
    // Loading replaces fields and rows and leaves the table in browse on its first record.
    nlohmann::json ToPacket() const;
    void LoadFromPacket(const nlohmann::json& packet);
    std::vector<std::uint8_t> ToMsgPack() const;
    void LoadFromMsgPack(const std::vector<std::uint8_t>& bytes);
    void SaveToFile(const std::string& path) const;  // MessagePack packet
    void LoadFromFile(const std::string& path);

    struct Impl;

private:
    friend class TField;
    std::string name_;
    DataSetState state_ = DataSetState::Inactive;
    std::string filter_text_;
    bool filtered_ = false;
    std::unique_ptr<Impl> impl_;
};

// The data source between a table and its controls; forwards the table's state changes.
class TDataSource {
public:
    explicit TDataSource(std::string name = {}) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    TClientDataSet* DataSet() const { return dataset_; }
    void SetDataSet(TClientDataSet* dataset);
    DataSetState State() const { return dataset_ ? dataset_->State() : DataSetState::Inactive; }
    std::function<void(TDataSource&)> OnStateChange;

private:
    std::string name_;
    TClientDataSet* dataset_ = nullptr;
};

}  // namespace svc
