/*
 * Drives an in-memory table through its dataset and field calls and checks the values, cursor
 * position, states and events that result. Most tests build on a fixture that opens a staging
 * table and keeps three of its fields at hand. A field reads and writes whichever record is
 * current, so what a check sees depends on where the call before it left the cursor. Writes go
 * between Append, Insert or Edit and the Post or Cancel that ends them. The stand-alone tests
 * define their own tables, for text sizes, for a data source that outlives its table and for
 * filtered error lines.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "services/data/dataset.h"
#include "services/util/datetime.h"
#include "tests/services/tables.h"

namespace svc {
namespace {

using svc::testing::AddError;
using svc::testing::DefineErrors;
using svc::testing::DefineStaging;

class StagingTable : public ::testing::Test {
  protected:
    void SetUp() override {
        DefineStaging(ds);
        ds.CreateDataSet();
        // Looked up once and reused while the cursor moves: a field belongs to the table, not to
        // one record.
        line = &ds.FieldByName("CDLINHA");
        amount = &ds.FieldByName("VRPAGO");
        name = &ds.FieldByName("NMRAZSOCCLIE");
    }
    // Leaves the new record posted and current, back in browse state. Fields not written here stay
    // null unless OnNewRecord fills them.
    void AddLine(const std::string& l, double paid) {
        ds.Append();
        line->SetString(l);
        amount->SetFloat(paid);
        ds.Post();
    }
    // Moves the cursor: afterwards the last listed record is current and Eof is true, which some
    // tests go on to use. A sort in force decides the order of the list.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(line->AsString());
        return out;
    }
    TClientDataSet ds{"cdsRetorno"};
    TField* line = nullptr;
    TField* amount = nullptr;
    TField* name = nullptr;
};

TEST_F(StagingTable, TextRulesEmptyIsNullLongIsCutToTheSizeInCharacters) {
    ds.Append();
    name->SetString("");
    EXPECT_TRUE(name->IsNull());
    name->SetString("   ");
    EXPECT_FALSE(name->IsNull()) << "only empty text is null";
    // Fourteen characters go in: nine zeros and 12345. The first ten stay, so the cut drops the
    // end and not the leading zeros.
    line->SetString("00000000012345");
    EXPECT_EQ(line->AsString(), "0000000001") << "cut to 10 characters";
    ds.FieldByName("IDSITUCNABR").SetString("é9x");  // 'é' is 2 bytes, one character
    EXPECT_EQ(ds.FieldByName("IDSITUCNABR").AsString(), "é9");
    // Two characters in three bytes: a cut at 2 bytes would split the last letter.
    ds.FieldByName("IDSITUCNABR").SetString("aé");
    EXPECT_EQ(ds.FieldByName("IDSITUCNABR").AsString(), "aé");
    // The byte E3 followed by a plain 'o' is not valid UTF-8, which is how such text can be told
    // from text that needs no conversion.
    name->SetString("Jo\xE3o");  // Latin-1 bytes are converted, not stored raw
    EXPECT_EQ(name->AsString(), "João");
    line->SetString("12");
    EXPECT_EQ(line->AsString(), "12") << "fixed-width text is not padded";
    ds.Post();
    EXPECT_EQ(line->AsString(), "12");
    EXPECT_EQ(name->AsString(), "João");
}

// A field keeps as many characters as its size, however many bytes they take: names with
// accents, messages, characters of 3 and 4 bytes; in every way a table is used.
TEST(TextSize, AFieldKeepsItsSizeInCharactersThroughEveryUseOfTheTable) {
    auto repeat = [](const std::string& unit, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += unit;
        return out;
    };
    struct Case {
        const char* field;
        int size;
        std::string full;  // size characters; one more is cut off
    };
    // Each text has exactly the size of its field. The first is 15 characters three times plus 5,
    // so 50; the second is 25 six times, so 150. The fifth is 4 characters in 4 + 2 + 3 + 1 = 10
    // bytes.
    const std::vector<Case> cases = {
        {"NMRAZSOCCLIE", 50, repeat("João Conceição ", 3) + "Ltda."},
        {"DSMESSAGE", 150, repeat("Informação não é válida; ", 6)},
        {"IDSITUCNABR", 2, "çã"},
        {"CDEMPRESA", 3, "€€€"},
        {"CDFILIAL", 4, "\U0001F600é€a"},
        {"DSLONGO", 300, repeat("\U0001F600", 300)},
    };
    TClientDataSet t("cdsTextos");
    for (const Case& c : cases) t.AddField(c.field, FieldType::String, c.size);
    t.AddField("NMCALC", FieldType::String, 50).Calculated = true;
    t.OnCalcFields = [](TClientDataSet& d) {
        d.FieldByName("NMCALC").SetString(d.FieldByName("NMRAZSOCCLIE").AsString() + "!");
    };
    t.CreateDataSet();
    // The added "x" is one character past each size, so a field that kept it would differ from the
    // full text. The second record sets just DSMESSAGE and leaves the other stored fields null.
    auto fill = [&] {
        t.Append();
        for (const Case& c : cases) t.FieldByName(c.field).SetString(c.full + "x");
        t.Post();
        t.Append();  // a short ASCII record before it in the sort
        t.FieldByName("DSMESSAGE").SetString("A");
        t.Post();
    };
    fill();
    // Ends on the first record, the one with the full texts; the edits below rely on that
    // position.
    auto expectKept = [&](TClientDataSet& table, const std::string& how) {
        SCOPED_TRACE(how);
        ASSERT_EQ(table.RecordCount(), 2);
        table.First();
        for (const Case& c : cases) EXPECT_EQ(table.FieldByName(c.field).AsString(), c.full);
    };
    expectKept(t, "posted");
    // The calculation gives 50 characters and "!", so the mark is the 51st and is cut: a
    // calculated field obeys its size too.
    EXPECT_EQ(t.FieldByName("NMCALC").AsString(), cases[0].full);

    // One edit is cancelled and one is posted with the same text, so both ways out of an edit must
    // give back the full values.
    t.Edit();
    t.FieldByName("NMRAZSOCCLIE").SetString("outro");
    t.Cancel();
    t.Edit();
    t.FieldByName("IDSITUCNABR").SetString("çã");
    t.Post();
    expectKept(t, "edited");

    TClientDataSet json("cdsJson"), text("cdsTexto"), msgpack("cdsMsgPack");
    json.LoadFromPacket(t.ToPacket());
    expectKept(json, "json packet");
    // The size travels in the packet as characters. A count of bytes would come back larger than
    // 50 for this field.
    EXPECT_EQ(json.FieldByName("NMRAZSOCCLIE").Size(), 50);
    text.LoadFromPacketText(t.ToPacketText());
    expectKept(text, "packet text");
    msgpack.LoadFromMsgPack(t.ToMsgPack());
    expectKept(msgpack, "msgpack");

    // "A" sorts before "Informação", so the record that was added second comes first here and the
    // long text is last.
    t.SetIndexFieldName("DSMESSAGE");
    t.First();
    EXPECT_EQ(t.FieldByName("DSMESSAGE").AsString(), "A");
    t.Last();
    EXPECT_EQ(t.FieldByName("DSMESSAGE").AsString(), cases[1].full);
    t.SetIndexFieldName("");
    for (const Case& c : {cases[0], cases[3]}) {  // kept beside the record, in either cell
        // The text goes between single quotes as it stands, which works because neither value
        // holds a quote. The short record has null in both fields, so one record matches.
        t.SetFilter(std::string(c.field) + " = '" + c.full + "'");
        t.SetFiltered(true);
        EXPECT_EQ(t.RecordCount(), 1) << c.field;
        t.SetFiltered(false);
    }

    // Emptying drops the records but keeps the fields and leaves the table open, so it can be
    // filled again without CreateDataSet.
    t.EmptyDataSet();
    fill();
    expectKept(t, "emptied and filled again");
}

TEST_F(StagingTable, WritesNeedInsertOrEditState) {
    // The table is open but in browse state, with no record begun by Append, Insert or Edit.
    EXPECT_THROW(line->SetString("1"), EDatabaseError);
    AddLine("1", 10);
    EXPECT_THROW(amount->SetFloat(2), EDatabaseError);
    EXPECT_THROW(amount->Clear(), EDatabaseError);
    ds.Edit();
    amount->SetFloat(2);
    ds.Cancel();
    EXPECT_EQ(amount->AsFloat(), 10) << "cancel restores the stored values";
    ds.Edit();
    amount->SetFloat(3);
    ds.Post();
    EXPECT_EQ(amount->AsFloat(), 3);
    EXPECT_THROW(amount->SetFloat(1.0 / 0.0), EDatabaseError);
    // FieldByName throws for an unknown name, where FindField returns null.
    EXPECT_THROW(ds.FieldByName("NOPE"), EDatabaseError);
    EXPECT_EQ(ds.FindField("vrpago"), amount) << "names are case-insensitive";
}

// There is no record to edit, so Edit begins a new one and Post adds it instead of replacing
// anything.
TEST_F(StagingTable, EditOnEmptyTableStartsAnInsert) {
    ds.Edit();
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    line->SetString("1");
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST_F(StagingTable, NavigationOverRecordsInInsertionOrder) {
    for (int i = 1; i <= 3; ++i) AddLine(std::to_string(i), i);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1", "2", "3"}));
    // Lines() ran past the end: Eof is set, yet record 3 is still current, so Prior goes to record
    // 2 and not back to 3.
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    ds.Prior();
    EXPECT_EQ(line->AsString(), "2");
    ds.First();
    EXPECT_TRUE(ds.Bof());
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(line->AsString(), "1");
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(line->AsString(), "3");
    ds.SetRecNo(2);
    // Insert puts the new record before the current one. With record 2 current, "1b" takes
    // position 2 and the old second record becomes the third.
    ds.Insert();
    line->SetString("1b");
    ds.Post();
    EXPECT_EQ(line->AsString(), "1b") << "the posted record is current";
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1", "1b", "2", "3"}));
}

// Of 1, 2, 3 the second goes and 3 moves into its place. Deleting 3, now the last, falls back to
// 1, and deleting 1 leaves the table empty.
TEST_F(StagingTable, DeleteMovesToTheNextRecordOrTheNewLast) {
    for (int i = 1; i <= 3; ++i) AddLine(std::to_string(i), i);
    ds.SetRecNo(2);
    ds.Delete();
    EXPECT_EQ(line->AsString(), "3");
    ds.Delete();
    EXPECT_EQ(line->AsString(), "1");
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Eof() && ds.Bof());
    // With no current record a field reads as null and does not throw, unlike Delete.
    EXPECT_TRUE(line->IsNull());
    EXPECT_THROW(ds.Delete(), EDatabaseError);
}

TEST_F(StagingTable, AppendWithoutWritesAfterNewRecordIsDroppedByTheNextAppend) {
    // A default written by this handler does not count as a change, so Modified stays false until
    // other code writes to the record.
    ds.OnNewRecord = [&](TClientDataSet&) { ds.FieldByName("SITUACAO").SetString("N"); };
    ds.Append();
    EXPECT_EQ(ds.FieldByName("SITUACAO").AsString(), "N");
    EXPECT_FALSE(ds.Modified());
    ds.Append();  // the first record was never written to
    line->SetString("2");
    ds.Append();  // this one was: it is posted
    // Drops the third record, begun by the last Append. What remains is "2", which still carries
    // the "N" given to it when it was created.
    ds.Cancel();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"2"}));
    EXPECT_EQ(ds.FieldByName("SITUACAO").AsString(), "N");
}

TEST_F(StagingTable, EventsFireOnNavigationButNotOnAppendOrPost) {
    std::vector<std::string> log;
    ds.AfterScroll = [&](TClientDataSet&) { log.push_back("scroll " + line->AsString()); };
    ds.OnNewRecord = [&](TClientDataSet&) { log.push_back("new"); };
    ds.OnStateChange = [&](TClientDataSet& d) {
        log.push_back("state " + std::to_string(int(d.State())));
    };
    AddLine("1", 1);
    AddLine("2", 2);
    // The state changes before OnNewRecord runs, so the handler can already write to the record.
    // The log shows 2 for insert and 1 for browse; further down, 3 stands for edit and 0 for the
    // closed table.
    EXPECT_EQ(log,
              (std::vector<std::string>{"state 2", "new", "state 1", "state 2", "new", "state 1"}));
    log.clear();
    ds.First();
    ds.Next();
    ds.Next();  // already on the last record: no move, no event
    ds.Edit();
    ds.Post();
    // Append gives "state 2" and "new". Cancel gives "state 1" and returns to record 2 with
    // "scroll 2", and Delete removes that record and lands on the first with "scroll 1".
    ds.Append();
    ds.Cancel();
    ds.Delete();
    EXPECT_EQ(log, (std::vector<std::string>{"scroll 1", "scroll 2", "state 3", "state 1",
                                             "state 2", "new", "state 1", "scroll 2", "scroll 1"}));
    log.clear();
    // Both calls scroll to no record, so the line text in the log is empty. CreateDataSet on an
    // open table closes it first, hence state 0 before state 1.
    ds.EmptyDataSet();
    ds.CreateDataSet();
    EXPECT_EQ(log, (std::vector<std::string>{"scroll ", "state 0", "state 1", "scroll "}));
}

TEST_F(StagingTable, CalculatedFieldsAreComputedOnReadOncePerRecordChange) {
    TClientDataSet t("cdsCnabRec");
    t.AddField("NMOPERADOR", FieldType::String, 40);
    t.AddField("DATANOME", FieldType::String, 60).Calculated = true;
    int runs = 0;
    t.OnCalcFields = [&](TClientDataSet& d) {
        ++runs;
        d.FieldByName("DATANOME").SetString("x - " + d.FieldByName("NMOPERADOR").AsString());
        // While the handler runs, fields that are not calculated refuse writes, even when the
        // record itself is being edited, as it is for "CAIO" below.
        EXPECT_THROW(d.FieldByName("NMOPERADOR").SetString("no"), EDatabaseError);
    };
    t.CreateDataSet();
    for (const char* op : {"ANA", "BIA"}) {
        t.Append();
        t.FieldByName("NMOPERADOR").SetString(op);
        t.Post();
    }
    // Runs up to here are dropped, so the count covers the reads below: one each for ANA, BIA and
    // CAIO. The second read of ANA adds none.
    runs = 0;
    t.First();
    TField& calc = t.FieldByName("DATANOME");
    EXPECT_EQ(calc.AsString(), "x - ANA");
    EXPECT_EQ(calc.AsString(), "x - ANA");
    EXPECT_EQ(runs, 1) << "no change since the last run";
    t.Next();
    EXPECT_EQ(calc.AsString(), "x - BIA");
    t.Edit();
    t.FieldByName("NMOPERADOR").SetString("CAIO");
    EXPECT_EQ(calc.AsString(), "x - CAIO") << "a write changes the record";
    t.Post();
    EXPECT_EQ(runs, 3);
    EXPECT_THROW(calc.SetString("z"), EDatabaseError) << "only inside OnCalcFields";
    EXPECT_EQ(t.ToPacket()["fields"].size(), 1u) << "calculated fields are not stored";
}

TEST_F(StagingTable, DisableControlsHoldsListenersAndSendsOneReset) {
    std::vector<DataEvent> heard;
    int scrolls = 0;
    int id = ds.Subscribe([&](DataEvent e) { heard.push_back(e); });
    ds.AfterScroll = [&](TClientDataSet&) { ++scrolls; };
    // The calls nest: two disables need two enables before listeners hear anything. Five added
    // records and a move then reach them as one Reset.
    ds.DisableControls();
    ds.DisableControls();
    for (int i = 0; i < 5; ++i) AddLine(std::to_string(i), i);
    ds.First();
    ds.EnableControls();
    EXPECT_TRUE(heard.empty()) << "still disabled once";
    ds.EnableControls();
    EXPECT_EQ(heard, std::vector<DataEvent>{DataEvent::Reset});
    EXPECT_EQ(scrolls, 1) << "AfterScroll is not held back";
    heard.clear();
    ds.Next();
    ds.Edit();
    amount->SetFloat(9);
    ds.Post();
    // Next gives Scrolled, Edit gives StateChanged and the write gives RecordChanged. Post then
    // gives the last two, the state first and the record after it.
    EXPECT_EQ(heard, (std::vector<DataEvent>{DataEvent::Scrolled, DataEvent::StateChanged,
                                             DataEvent::RecordChanged, DataEvent::StateChanged,
                                             DataEvent::RecordChanged}));
    ds.Unsubscribe(id);
    heard.clear();
    ds.Next();
    EXPECT_TRUE(heard.empty());

    // A listener that drops itself and another while being called.
    int second = 0, calls = 0;
    // Declared before the call because the lambda captures it by reference; the id is filled in
    // when Subscribe returns, ahead of the first event.
    int first = 0;
    first = ds.Subscribe([&](DataEvent) {
        ++calls;
        ds.Unsubscribe(first);
        ds.Unsubscribe(second);
    });
    second = ds.Subscribe([&](DataEvent) { ++calls; });
    ds.First();
    ds.Next();
    // The second listener is dropped before its turn in the same event, so it is not called, and
    // the following Next finds neither of them.
    EXPECT_EQ(calls, 1);
}

TEST_F(StagingTable, SortByFieldKeepsTheCurrentRecord) {
    AddLine("3", 30);
    AddLine("1", 10);
    ds.Append();
    line->SetString("2");  // amount stays null
    ds.Post();
    ds.SetIndexFieldName("VRPAGO");
    // The record with the null amount was posted last, so it was current before the sort. It stays
    // current while its number changes from 3 to 1.
    EXPECT_EQ(line->AsString(), "2") << "still on the same record";
    EXPECT_EQ(ds.RecNo(), 1) << "null sorts first";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"2", "1", "3"}));
    // The second argument asks for descending order.
    ds.SetIndexFieldName("CDLINHA", true);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"3", "2", "1"}));
    ds.SetRecNo(1);
    ds.Edit();
    line->SetString("0");
    ds.Post();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"2", "1", "0"})) << "a posted edit re-sorts";
    ds.SetIndexFieldName("");
    // This is insertion order and not a sort: the line now reading "0" is the one first added as
    // "3".
    EXPECT_EQ(Lines(), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_THROW(ds.SetIndexFieldName("NOPE"), EDatabaseError);
}

TEST_F(StagingTable, DatesKeepWholeDaysAndDateTimesMilliseconds) {
    TDateTime t = SysUtils::EncodeDate(2024, 3, 15) + SysUtils::EncodeTime(10, 20, 30, 400);
    ds.Append();
    ds.FieldByName("DTOCORRENCIA").SetDateTime(t);
    // Adds 0.4 of a millisecond to the value; the field rounds to whole milliseconds, so it reads
    // back as .400.
    ds.FieldByName("DTPAGAMENTO").SetDateTime(t + 0.4 / 86400000.0);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("DTOCORRENCIA").AsDateTime(), SysUtils::EncodeDate(2024, 3, 15));
    EXPECT_EQ(SysUtils::DateTimeToIso(ds.FieldByName("DTPAGAMENTO").AsDateTime()),
              "2024-03-15T10:20:30.400");
    ds.Edit();
    // One day past the last date accepted. The table is in edit state, so the refusal comes from
    // the value.
    EXPECT_THROW(ds.FieldByName("DTOCORRENCIA").SetDateTime(SysUtils::EncodeDate(9999, 12, 31) + 1),
                 EDatabaseError);
    // Text is read day first, so this is 1 February. Amounts take a comma as the decimal sign, and
    // text after the number is refused, not ignored.
    ds.FieldByName("DTOCORRENCIA").SetString("01/02/2023");
    EXPECT_EQ(ds.FieldByName("DTOCORRENCIA").AsDateTime(), SysUtils::EncodeDate(2023, 2, 1));
    amount->SetString("1234,56");
    EXPECT_DOUBLE_EQ(amount->AsFloat(), 1234.56);
    EXPECT_THROW(amount->SetString("12a"), EDatabaseError);
}

TEST_F(StagingTable, DisplayTexts) {
    ds.Append();
    EXPECT_EQ(amount->DisplayText(), "") << "null shows nothing";
    amount->SetFloat(-1234.5);
    ds.FieldByName("DTOCORRENCIA").SetDateTime(SysUtils::EncodeDate(2024, 3, 5));
    ds.FieldByName("DTPAGAMENTO")
        .SetDateTime(SysUtils::EncodeDate(2024, 3, 5) + SysUtils::EncodeTime(9, 7, 5));
    line->SetString("0000000012");
    EXPECT_EQ(amount->DisplayText(), "-1.234,50");
    // Without a format the amount loses the thousands dot and the padding to two decimals.
    amount->DisplayFormat.clear();
    EXPECT_EQ(amount->DisplayText(), "-1234,5");
    EXPECT_EQ(ds.FieldByName("DTOCORRENCIA").DisplayText(), "05/03/2024");
    EXPECT_EQ(ds.FieldByName("DTPAGAMENTO").DisplayText(), "05/03/2024 09:07:05");
    // "ddd" is the short weekday name and "ddddd" the short date; minutes are "nn", as "mm" stands
    // for the month.
    ds.FieldByName("DTPAGAMENTO").DisplayFormat = "ddd ddddd hh:nn";
    EXPECT_EQ(ds.FieldByName("DTPAGAMENTO").DisplayText(), "ter 05/03/2024 09:07");
    // Skips the first 6 of 10 characters, leaving "0012". The handler needs at least 6 characters,
    // as substr throws when the start lies past the end.
    line->OnGetText = [](const TField& f) { return std::string(f.AsStringView().substr(6)); };
    EXPECT_EQ(line->DisplayText(), "0012");
}

TEST_F(StagingTable, PeekRecordReadsAnotherRowWithoutMovingOrEvents) {
    for (int i = 1; i <= 3; ++i) AddLine(std::to_string(i), i);
    int scrolls = 0;
    ds.AfterScroll = [&](TClientDataSet&) { ++scrolls; };
    ds.SetRecNo(1);
    // Clears what SetRecNo counted, so the check below covers the peek alone.
    scrolls = 0;
    std::string seen;
    // During the callback the same field objects read record 3; afterwards they read record 1
    // again. Record 4 does not exist, so peeking at it throws.
    ds.PeekRecord(3, [&] { seen = line->AsString(); });
    EXPECT_EQ(seen, "3");
    EXPECT_EQ(line->AsString(), "1");
    EXPECT_EQ(scrolls, 0);
    EXPECT_THROW(ds.PeekRecord(4, [] {}), EDatabaseError);
}

TEST(DataSource, ReportsStateChangesAndDetachesFromADestroyedTable) {
    std::vector<DataSetState> states;
    TDataSource dts("dtsPadrao");
    dts.OnStateChange = [&](TDataSource& s) { states.push_back(s.State()); };
    {
        TClientDataSet t("cdsCnabRec");
        DefineErrors(t);
        dts.SetDataSet(&t);
        t.CreateDataSet();
        t.DisableControls();
        t.Append();
        t.Cancel();
        // Cancel left the table empty, so Edit starts an insert. That is why the single held
        // report says Insert and not Edit.
        t.Edit();
        t.EnableControls();  // held changes collapse into the state at this point
        EXPECT_EQ(states, (std::vector<DataSetState>{DataSetState::Browse, DataSetState::Insert}));
    }
    // The table was destroyed at the end of the block while still attached; the source must let go
    // of it and hold no dangling pointer.
    EXPECT_EQ(dts.DataSet(), nullptr);
    EXPECT_EQ(dts.State(), DataSetState::Inactive);
}

TEST(ErrorTable, AppendingUnderAFilterShowsOnlyMatchingLines) {
    TClientDataSet err("cdsErro");
    DefineErrors(err);
    err.CreateDataSet();
    // The first line matches through CDGERAL, the third call's through CDLINHA, and "0000000003"
    // through neither. A quote may touch the next word, as in 'S'OR.
    err.SetFilter("CDGERAL = 'S'OR CDLINHA = '0000000002'");
    err.SetFiltered(true);
    AddError(err, "0000000001", "Linha em branco", "S");
    AddError(err, "0000000003", "outra linha", "N");
    EXPECT_EQ(err.FieldByName("CDLINHA").AsString(), "0000000001")
        << "a posted record the filter hides is not current";
    AddError(err, "0000000002", "esta linha", "N");
    EXPECT_EQ(err.RecordCount(), 2);
    EXPECT_EQ(err.FieldByName("DESCRICAO").AsString(), "esta linha");
    err.SetFiltered(false);
    // The filter hid the middle record without removing it.
    EXPECT_EQ(err.RecordCount(), 3);
}

}  // namespace
}  // namespace svc
