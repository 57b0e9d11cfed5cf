// In-memory client table: typed fields, a current record with browse/insert/edit states,
// text filters, events and data packets (JSON on the wire, MessagePack in log files).
//
// Records live in fixed-layout byte blocks (one block per record, every field at a fixed
// offset), so appending and filling a record allocates nothing per field. Resolve a
// TField* once (FieldByName) and keep it: field lookups by name are for setup code.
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

#include "services/util/datetime.h"  // TDateTime, kZeroDate

namespace svc {

enum class FieldType { String, FixedString, Float, Date, DateTime };
enum class DataSetState { Inactive, Browse, Insert, Edit };

// A field value outside a record: null, text, or number (dates are numbers too).
using Value = std::variant<std::monostate, std::string, double>;

class EDatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TClientDataSet;
class TDataSource;

namespace detail {
// Where a field lives in a record block. Texts: a length in bytes (1 to 3 bytes) followed
// by room for size bytes, or a pointer to a longer text of the table; length 0 is null.
// Numbers and dates: 8 bytes with a presence bit in the block's leading bitmap.
struct FieldSlot {
    FieldType type = FieldType::String;
    int size = 0;
    std::uint32_t offset = 0;
    std::uint32_t nullBit = 0;
    bool calculated = false;  // lives in the calculated-fields block
};
}  // namespace detail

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
    std::string EditMask;  // e.g. "999;0; "
    bool Visible = true;
    // Calculated fields are not stored: OnCalcFields fills them for the current record.
    // Set at AddField time; changing it on an open table has no effect.
    bool Calculated = false;
    // Display text override (the platform's OnGetText).
    std::function<std::string(const TField&)> OnGetText;

    // Reads of the current record (the edit buffer while inserting or editing).
    bool IsNull() const;
    // Text fields only (EDatabaseError otherwise); empty when null. Valid until the
    // record changes.
    std::string_view AsStringView() const;
    // Numbers as FloatToStr ("1234,5"), dates dd/mm/yyyy, date-times dd/mm/yyyy hh:nn:ss;
    // "" when null.
    std::string AsString() const;
    double AsFloat() const;        // null gives 0
    TDateTime AsDateTime() const;  // null gives 0
    Value GetValue() const;
    // Display text: OnGetText if set, else DisplayFormat / dd/mm/yyyy.
    std::string DisplayText() const;

    // Writes need insert or edit state (calculated fields: only inside OnCalcFields);
    // EDatabaseError otherwise. Text fields: empty text leaves the field null; a longer
    // text is cut to Size() characters; bytes that are not UTF-8 are taken as Latin-1 and
    // converted. Numbers and dates given as text are read as Brazilian text ("1234,56",
    // "15/03/2024 10:00") or ISO dates.
    void SetString(std::string_view text);
    void SetFloat(double value);  // finite values only
    // Date fields keep the whole day, date-time fields the nearest millisecond;
    // 01/01/0001..31/12/9999 only.
    void SetDateTime(TDateTime value);
    void SetValue(const Value& value);
    void Clear();

    TClientDataSet& DataSet() const { return *dataset_; }

  private:
    friend class TClientDataSet;
    friend class PacketLoader;
    const std::uint8_t* ReadBlock() const;
    std::string_view TextIn(const std::uint8_t* block) const;  // the text cell of block
    TClientDataSet* dataset_ = nullptr;
    std::string name_;
    FieldType type_ = FieldType::String;
    int size_ = 0;
    int index_ = 0;
    detail::FieldSlot slot_;  // fixed when the table opens
};

// What a data-aware control hears from its table.
//   Reset          rows, order or fields changed (open, close, load, empty, filter, sort,
//                  a posted insert, a delete); re-read everything
//   RecordChanged  a value of the current record changed (a field write, a posted edit,
//                  a cancel)
//   Scrolled       another record became the current one
//   StateChanged   State() changed
enum class DataEvent { Reset, RecordChanged, Scrolled, StateChanged };

// Which records a packet carries.
enum class PacketRows {
    All,      // every stored record in insertion order, filter or not
    Visible,  // the records the filter lets through, in the current sort order
};

class TClientDataSet {
  public:
    explicit TClientDataSet(std::string name = {});
    ~TClientDataSet();
    TClientDataSet(const TClientDataSet&) = delete;
    TClientDataSet& operator=(const TClientDataSet&) = delete;

    const std::string& Name() const { return name_; }

    // Field definitions; only while inactive. Names are unique, case-insensitive; text
    // fields need a size of 1..65535 characters. CreateDataSet opens an empty table (on
    // the fields defined so far) in browse.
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

    // Editing. Append/Insert close a record in progress (CheckBrowseMode), then run
    // OnNewRecord; Post stores, Cancel drops the edit buffer. Insert stores before the
    // current record, Append at the end. Post and Cancel outside insert/edit do nothing.
    void Append();
    void Insert();
    void Edit();  // on an empty table: starts a first record (insert)
    void Post();
    void Cancel();
    void Delete();  // the current record; while inserting it cancels the insert
    void EmptyDataSet();
    // Closes a record in progress: posts it when a field was written after OnNewRecord
    // (or since Edit), cancels it otherwise. Navigation, filter and sort changes call it.
    void CheckBrowseMode();
    bool Modified() const;

    // Navigation over the visible records (the filter applies). First and Last always
    // fire AfterScroll; Next, Prior and SetRecNo fire it when the current record changes.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;  // visible records
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const;         // 1-based among the visible records; 0 when empty or inserting
    void SetRecNo(int recNo);  // clamped to 1..RecordCount()

    // Runs fn with the fields reading visible record recNo (1-based) instead of the
    // current one: no cursor move, no events (a grid painting its rows). Calculated
    // fields are computed for that record.
    void PeekRecord(int recNo, const std::function<void()>& fn);

    // Filter texts as the forms write them: "NOT BOLETO IS NULL",
    // "CDGERAL = 'S'OR CDLINHA = '0000000007'". A malformed text or an unknown field
    // throws EDatabaseError when the filter is switched on (or changed while on), and
    // then the filter in force stays as it was. Switching it on or off, or changing it
    // while on, moves to the first visible record.
    void SetFilter(std::string text);
    const std::string& Filter() const { return filter_text_; }
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }

    // Sort order for the sortable grid: a field name, "" for insertion order. Nulls come
    // first ascending; equal values keep insertion order. The current record stays
    // current. A packet without the field drops the sort.
    void SetIndexFieldName(std::string name, bool descending = false);
    const std::string& IndexFieldName() const;

    // Events.
    // OnNewRecord: on Append/Insert, fields writable; its writes do not count as Modified.
    std::function<void(TClientDataSet&)> OnNewRecord;
    // AfterScroll: the current record changed by navigation, Delete, Cancel of an insert,
    // CreateDataSet, LoadFromPacket, EmptyDataSet or a filter change; never by Append,
    // Insert, Edit or Post (readers append a record per file line).
    std::function<void(TClientDataSet&)> AfterScroll;
    // OnCalcFields: runs when a calculated field is read and the record changed since the
    // last run; the calculated fields start null and only they may be written.
    std::function<void(TClientDataSet&)> OnCalcFields;
    std::function<void(TClientDataSet&)> OnStateChange;
    int Subscribe(std::function<void(DataEvent)> listener);
    void Unsubscribe(int id);
    // Listener notifications are held from DisableControls to the matching
    // EnableControls (calls nest), which then sends one Reset. AfterScroll and the other
    // events still fire.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const;

    // Data packets: the stored fields (name, type, size; calculated fields are not
    // stored) and the rows. A record being inserted or edited is not in it until posted.
    // {"fields":[{"name":"CDLINHA","type":"fixedstring","size":10},
    //            {"name":"VRPAGO","type":"float"}],
    //  "rows":[["0000000001",12.5],["0000000002",null]]}
    // types string|fixedstring|float|date|datetime; values null, text, number,
    // "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS" (".mmm" when the milliseconds are not 0; a bare
    // date is read as midnight).
    // Loading replaces fields and rows and leaves the table in browse on its first record
    // (opening it if needed). A field the table had under the same name keeps its object
    // and display properties (label, formats, mask, visibility, OnGetText); calculated
    // fields stay; other fields are destroyed. An invalid packet throws EDatabaseError and
    // leaves the table as it was; so does one of more than 1024 fields, of records wider
    // than 16 KiB (a text field takes its size, at most 24 bytes, and its length) or nested
    // past 64 levels.
    nlohmann::json ToPacket(PacketRows rows = PacketRows::All) const;
    void LoadFromPacket(const nlohmann::json& packet);
    // The same packet as JSON text, written and read without a JSON document in between:
    // several times faster for large tables (the wire can carry it as it is).
    std::string ToPacketText(PacketRows rows = PacketRows::All) const;
    void AppendPacketText(std::string& out, PacketRows rows = PacketRows::All) const;
    // About how many bytes the packet text takes, a little more rather than less: room to
    // make for it, or for a text that carries it, so that a large one is not copied as it
    // grows.
    std::size_t PacketTextSizeHint(PacketRows rows = PacketRows::All) const;
    void LoadFromPacketText(std::string_view text);
    // The records as a JSON array of objects of the stored fields by name: null where
    // null, numbers in their shortest form, dates "YYYY-MM-DD" (date-times with a time of
    // day "YYYY-MM-DDTHH:MM:SS[.mmm]"). Written straight from the record blocks and handed
    // to sink in pieces of about a megabyte.
    void WriteRecordsJson(const std::function<void(std::string_view)>& sink,
                          PacketRows rows = PacketRows::All) const;
    // MessagePack: the bytes nlohmann::json::to_msgpack gives for ToPacket().
    std::vector<std::uint8_t> ToMsgPack(PacketRows rows = PacketRows::All) const;
    void LoadFromMsgPack(const std::vector<std::uint8_t>& bytes);
    // MessagePack packet of every stored record; an existing file is overwritten. Failures
    // throw EDatabaseError naming the file.
    void SaveToFile(const std::string& path) const;
    void LoadFromFile(const std::string& path);

    struct Impl;

  private:
    friend class TField;
    friend class TDataSource;
    friend class PacketLoader;
    std::string name_;
    DataSetState state_ = DataSetState::Inactive;
    std::string filter_text_;
    bool filtered_ = false;
    std::unique_ptr<Impl> impl_;
};

// The data source between a table and its controls; forwards the table's state changes
// (OnStateChange runs whenever State() differs from what it last reported, also when the
// table is exchanged). A table that is destroyed detaches itself.
class TDataSource {
  public:
    explicit TDataSource(std::string name = {}) : name_(std::move(name)) {}
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;
    const std::string& Name() const { return name_; }
    TClientDataSet* DataSet() const { return dataset_; }
    void SetDataSet(TClientDataSet* dataset);
    DataSetState State() const { return dataset_ ? dataset_->State() : DataSetState::Inactive; }
    std::function<void(TDataSource&)> OnStateChange;

  private:
    friend class TClientDataSet;
    void Detach();
    void Update();
    std::string name_;
    TClientDataSet* dataset_ = nullptr;
    int subscription_ = 0;
    DataSetState reported_ = DataSetState::Inactive;
};

}  // namespace svc
