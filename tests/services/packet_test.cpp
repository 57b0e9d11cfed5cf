/*
 * Checks how a table is written out and read back as a JSON document, JSON text, MessagePack,
 * record objects and a file. The document from ToPacket serves as the reference: other writers
 * must give the same content, and the loaders must give the same table from it. A load replaces
 * fields and rows together or, when refused, leaves the table as it was. The fixture supplies two
 * records of edge values. The stand-alone tests build packets by hand to reach malformed text,
 * field and width limits, memory use and deep nesting.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "services/data/dataset.h"
#include "services/util/datetime.h"
#include "tests/services/tables.h"

namespace svc {
namespace {

using nlohmann::json;
using SysUtils::EncodeDate;
using SysUtils::EncodeTime;

// Tests add to these two records and then index rows by position, so row 0 is the full record, row
// 1 the sparse one and row 2 the first that a test adds itself.
class PacketTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::DefineStaging(ds);
        ds.CreateDataSet();
        // One record full of edge values, one almost empty.
        ds.Append();
        ds.FieldByName("CDLINHA").SetString("0000000001");
        ds.FieldByName("DTPAGAMENTO")
            .SetDateTime(EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999));
        // The sum is 0.30000000000000004 and not 0.3, so a writer that rounds to 15 digits would
        // change it.
        ds.FieldByName("VRPAGO").SetFloat(0.1 + 0.2);
        ds.FieldByName("NOSSONUMERO").SetString("Ação 'x' \"y\" |");
        // The zero date is a value of its own, written as 1899-12-30. Code that took a stored 0
        // for "no date" would turn it into null.
        ds.FieldByName("DTOCORRENCIA").SetDateTime(kZeroDate);
        ds.Post();
        ds.Append();
        ds.FieldByName("CDLINHA").SetString("0000000002");
        ds.FieldByName("VRPAGO").SetFloat(-1234567890123.45);
        // Before day 0 the day counts back while the time still counts forward.
        ds.FieldByName("DTPAGAMENTO")
            .SetDateTime(SysUtils::ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0)));
        // By that rule 29 December 1899 at 06:00 is -1.25: day -1 and a quarter of a day. Plain
        // addition would give -0.75, which belongs to day 0.
        ds.Post();
    }
    // Walks both tables in step and moves both cursors to the end. The counts are asserted first
    // because the loop tests just one table for its end and uses the same field numbers on both.
    // Values are compared as stored, with no tolerance.
    void ExpectSameContent(TClientDataSet& a, TClientDataSet& b) {
        ASSERT_EQ(a.FieldCount(), b.FieldCount());
        ASSERT_EQ(a.RecordCount(), b.RecordCount());
        a.First();
        b.First();
        for (; !a.Eof(); a.Next(), b.Next())
            for (int i = 0; i < a.FieldCount(); ++i) {
                const TField& fa = a.Fields(i);
                const TField& fb = b.Fields(i);
                EXPECT_EQ(fa.FieldName(), fb.FieldName());
                EXPECT_EQ(fa.DataType(), fb.DataType());
                EXPECT_EQ(fa.Size(), fb.Size());
                EXPECT_EQ(fa.GetValue(), fb.GetValue())
                    << fa.FieldName() << " of record " << a.RecNo();
            }
    }
    TClientDataSet ds{"cdsRetorno"};
};

TEST_F(PacketTest, JsonShape) {
    json p = ds.ToPacket();
    // Text fields carry a size; float, date and datetime fields leave the key out.
    EXPECT_EQ(p["fields"][0], json::parse(R"({"name":"CDLINHA","type":"fixedstring","size":10})"));
    EXPECT_EQ(p["fields"][1], json::parse(R"({"name":"DTPAGAMENTO","type":"datetime"})"));
    EXPECT_EQ(p["fields"][2], json::parse(R"({"name":"VRPAGO","type":"float"})"));
    EXPECT_EQ(p["fields"][8], json::parse(R"({"name":"DTOCORRENCIA","type":"date"})"));
    EXPECT_EQ(p["rows"].size(), 2u);
    // A row is an array in field order, with null written out, so positions in it match those in
    // "fields".
    const json& r0 = p["rows"][0];
    EXPECT_EQ(r0[0], "0000000001");
    EXPECT_EQ(r0[1], "2024-02-29T23:59:59.999");
    EXPECT_EQ(r0[2].get<double>(), 0.1 + 0.2);
    EXPECT_EQ(r0[4], nullptr);
    EXPECT_EQ(r0[8], "1899-12-30") << "the zero date is a date, not null";
    EXPECT_EQ(p["rows"][1][1], "1899-12-29T06:00:00") << "no milliseconds when they are 0";
}

TEST_F(PacketTest, TextAndMessagePackWritersGiveTheDocumentsContent) {
    ds.Append();
    ds.FieldByName("NMRAZSOCCLIE").SetString("tab\there \"quoted\" back\\slash \x01");
    ds.FieldByName("VRPAGO").SetFloat(100);
    ds.Post();
    // The text is parsed before the comparison, so its spacing is free, while the MessagePack
    // bytes must match exactly.
    EXPECT_EQ(json::parse(ds.ToPacketText()), ds.ToPacket());
    EXPECT_EQ(ds.ToMsgPack(), json::to_msgpack(ds.ToPacket()));
    // The comparison above cannot see this, because json holds 100 and 100.0 to be equal. Without
    // the fraction a reader could take the amount for an integer.
    EXPECT_NE(ds.ToPacketText().find("100.0"), std::string::npos)
        << "amounts stay floating numbers";
    // Drops the negative amount and keeps 0.1 + 0.2 and 100, so the writers must also agree on a
    // partial set of rows.
    ds.SetFilter("VRPAGO > 0");
    ds.SetFiltered(true);
    EXPECT_EQ(json::parse(ds.ToPacketText(PacketRows::Visible)), ds.ToPacket(PacketRows::Visible));
    TClientDataSet empty("cdsOcorrencia");
    testing::DefineErrors(empty);
    EXPECT_EQ(json::parse(empty.ToPacketText()), empty.ToPacket()) << "fields of a closed table";
    EXPECT_EQ(empty.ToMsgPack(), json::to_msgpack(empty.ToPacket()));
}

TEST_F(PacketTest, RecordsJsonIsEachRecordAsAnObjectOverSeveralPieces) {
    ds.Append();
    ds.FieldByName("DTPAGAMENTO").SetDateTime(EncodeDate(2024, 3, 15));
    ds.FieldByName("NMRAZSOCCLIE").SetString("tab\there \"quoted\" back\\slash \x01\b\f");
    ds.Post();
    // Amounts as std::to_chars writes them, the exponent form where it is shorter.
    const double amounts[] = {0,     0.5,  -0.05,      10,        10000, 100000, 120000,
                              1.2e7, 1e12, -123456.78, 0.1 + 0.2, 1e13,  5e-324, 99999999999.99};
    for (double v : amounts) {
        ds.Append();
        ds.FieldByName("VRPAGO").SetFloat(v);
        ds.Post();
    }
    for (int i = 0; i < 20000; ++i) {  // megabytes: pieces end inside the records
        ds.Append();
        ds.FieldByName("CDLINHA").SetString(std::to_string(i));
        ds.FieldByName("VRPAGO").SetFloat(i / 100.0);
        ds.Post();
    }
    std::string text;
    int pieces = 0;
    // A piece can end in the middle of a record, so the pieces make sense only when joined in
    // order.
    ds.WriteRecordsJson([&](std::string_view piece) {
        text += piece;
        ++pieces;
    });
    EXPECT_GT(pieces, 1);

    // The packet's rows by field name; a date-time at midnight reads as its date.
    const json packet = ds.ToPacket();
    // The expected records come from the packet: position i picks both the value in a row and its
    // name in "fields".
    json expected = json::array();
    for (const json& row : packet["rows"]) {
        json record = json::object();
        for (std::size_t i = 0; i < row.size(); ++i) {
            json value = row[i];
            // Matches just at the end of the text, so a time such as 00:00:00.400 is left whole.
            // Keeping 10 characters of "2024-03-15T00:00:00" gives "2024-03-15".
            const std::string midnight = "T00:00:00";
            if (value.is_string() && packet["fields"][i]["type"] == "datetime" &&
                value.get<std::string>().ends_with(midnight))
                value = value.get<std::string>().substr(0, 10);
            record[packet["fields"][i]["name"].get<std::string>()] = value;
        }
        expected.push_back(record);
    }
    const json records = json::parse(text);
    EXPECT_EQ(records, expected);
    EXPECT_EQ(records[0]["DTPAGAMENTO"], "2024-02-29T23:59:59.999");
    EXPECT_EQ(records[2]["DTPAGAMENTO"], "2024-03-15");
    // Parsed numbers no longer show how they were written, so the raw text is searched. The comma
    // closes the number: without it 10 would also be found in 10000. This needs another field to
    // follow VRPAGO in the record.
    for (double v : amounts) {
        char shortest[32];
        const std::string written =
            "\"VRPAGO\":" + std::string(shortest, std::to_chars(shortest, shortest + 32, v).ptr) +
            ",";
        EXPECT_NE(text.find(written), std::string::npos) << written;
    }
}

TEST_F(PacketTest, RoundTripsKeepEveryValueExactly) {
    TClientDataSet viaJson("copy"), viaPack("copy2");
    // Goes through dump and parse, so the amounts pass through text and not just from one document
    // to another.
    viaJson.LoadFromPacket(json::parse(ds.ToPacket().dump()));
    // The target was never opened: loading creates its fields, opens it and stands on the first
    // record.
    EXPECT_EQ(viaJson.State(), DataSetState::Browse);
    EXPECT_EQ(viaJson.RecNo(), 1);
    ExpectSameContent(ds, viaJson);
    viaPack.LoadFromMsgPack(ds.ToMsgPack());
    ExpectSameContent(ds, viaPack);
    TClientDataSet viaText("copy3");
    viaText.LoadFromPacketText(ds.ToPacketText());
    ExpectSameContent(ds, viaText);
    // Writing the loaded copy again gives the same bytes, so nothing drifts over repeated round
    // trips.
    EXPECT_EQ(viaPack.ToMsgPack(), ds.ToMsgPack());
    EXPECT_EQ(viaJson.FieldByName("CDLINHA").DataType(), FieldType::FixedString);

    // The process id keeps test runs at the same time from sharing a file.
    auto path = (std::filesystem::temp_directory_path() /
                 ("cdsLogRetornoCNAB" + std::to_string(::getpid()) + ".cds"))
                    .string();
    ds.SaveToFile(path);
    ds.SaveToFile(path);  // overwrites
    TClientDataSet fromFile;
    fromFile.LoadFromFile(path);
    ExpectSameContent(ds, fromFile);
    std::filesystem::remove(path);
    // With the file gone, loading throws and does not give an empty table. Saving into a missing
    // directory throws as well.
    EXPECT_THROW(fromFile.LoadFromFile(path), EDatabaseError);
    EXPECT_THROW(ds.SaveToFile("/nonexistent-dir/x.cds"), EDatabaseError);
}

TEST_F(PacketTest, VisibleRowsFollowFilterAndSort) {
    ds.SetFilter("VRPAGO < 0");
    ds.SetFiltered(true);
    EXPECT_EQ(ds.ToPacket()["rows"].size(), 2u) << "all rows by default";
    json visible = ds.ToPacket(PacketRows::Visible);
    ASSERT_EQ(visible["rows"].size(), 1u);
    EXPECT_EQ(visible["rows"][0][0], "0000000002");
    ds.SetFiltered(false);
    ds.SetIndexFieldName("VRPAGO");
    // Ascending order puts -1234567890123.45 before 0.1 + 0.2, so the second record comes first
    // among the visible rows.
    EXPECT_EQ(ds.ToPacket(PacketRows::Visible)["rows"][0][0], "0000000002");
    EXPECT_EQ(ds.ToPacket()["rows"][0][0], "0000000001") << "all rows keep insertion order";
}

TEST(PacketLoad, TextWithRowsBeforeFieldsOrExtraKeys) {
    TClientDataSet t("cdsGeralRec");
    // The rows arrive before the fields that give them meaning, so they cannot be checked as they
    // are read. Unknown keys are skipped in the packet and inside a field alike.
    t.LoadFromPacketText(
        R"({"rows":[["0001"]],"extra":{"a":[1,{"b":2}]},"fields":[{"name":"CDAJACREREC","type":"string","size":4,"x":[1]}]})");
    EXPECT_EQ(t.FieldByName("CDAJACREREC").AsString(), "0001");
    t.LoadFromPacketText(
        R"({"fields":[{"name":"CDAJDESCREC","type":"string","size":4}],"extra":[[1]],"rows":[["0002"],[null]]})");
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.FieldByName("CDAJDESCREC").AsString(), "0002");
}

TEST(PacketLoad, ReplacesFieldsAndRowsAndKeepsDisplayProperties) {
    TClientDataSet t("cdsRetorno");
    t.AddField("CDLINHA", FieldType::FixedString, 10, "Linha");
    TField& paid = t.AddField("VRPAGO", FieldType::Float, 0, "Valor Pago");
    paid.DisplayFormat = "#,##0.00";
    paid.Visible = false;
    paid.OnGetText = [](const TField& f) { return "R$ " + f.AsString(); };
    t.AddField("GONE", FieldType::String, 5);
    t.AddField("DATANOME", FieldType::String, 60).Calculated = true;
    t.OnCalcFields = [](TClientDataSet& d) {
        d.FieldByName("DATANOME").SetString(d.FieldByName("CDLINHA").AsString() + "!");
    };
    t.CreateDataSet();
    t.Append();
    t.FieldByName("GONE").SetString("old");
    t.Post();
    int scrolls = 0;
    t.AfterScroll = [&](TClientDataSet&) { ++scrolls; };

    // "vrpago" matches VRPAGO whatever the case, so its field object is kept and takes the
    // packet's spelling. CDLINHA changes type and size, SITUACAO is new, and GONE is dropped as
    // the packet does not name it.
    t.LoadFromPacket(json::parse(R"({"fields":[
        {"name":"vrpago","type":"float"},
        {"name":"CDLINHA","type":"string","size":4},
        {"name":"SITUACAO","type":"string","size":2}],
      "rows":[[1234.5,"00123",""],[null,"0013",null]]})"));

    // Loading two rows scrolls once, after the table has its new content.
    EXPECT_EQ(scrolls, 1);
    // Three fields from the packet plus DATANOME. A calculated field is not in packets, so it
    // survives the load and goes after the others.
    ASSERT_EQ(t.FieldCount(), 4);
    EXPECT_EQ(&t.Fields(0), &paid) << "same field object";
    EXPECT_EQ(paid.FieldName(), "vrpago");
    EXPECT_EQ(paid.DisplayLabel, "Valor Pago");
    EXPECT_FALSE(paid.Visible);
    // OnGetText replaces the display format: the text is built from AsString, so it has no
    // thousands dot and one decimal.
    EXPECT_EQ(paid.DisplayText(), "R$ 1234,5");
    TField& line = t.FieldByName("CDLINHA");
    EXPECT_EQ(line.DataType(), FieldType::String) << "the packet's type wins";
    EXPECT_EQ(line.Size(), 4);
    EXPECT_EQ(line.DisplayLabel, "Linha");
    EXPECT_EQ(line.AsString(), "0012") << "cut to the field's size";
    EXPECT_TRUE(t.FieldByName("SITUACAO").IsNull()) << "empty text is null";
    EXPECT_EQ(t.FindField("GONE"), nullptr);
    EXPECT_EQ(t.Fields(3).FieldName(), "DATANOME");
    // Computed from the text after the cut: "00123" became "0012" in a field of 4.
    EXPECT_EQ(t.FieldByName("DATANOME").AsString(), "0012!");
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_THROW(t.AddField("X", FieldType::String, 1), EDatabaseError) << "the table is open";
}

// Packet text is read by a quick reader that hands what it is unsure of to the full
// parser: every text must load as its document does, and malformed ones must fail.
TEST(PacketLoad, TextLoadsAsItsDocumentWhicheverReaderReadsIt) {
    const std::string fields =
        R"({"fields":[{"name":"T","type":"string","size":40},{"name":"N","type":"float"}],)";
    const char* rows[] = {
        R"([["plain",1]])",
        R"([["a\"b\\c\/d\b\f\n\r\t",-0.5]])",
        R"([["A\u00e7\u00e3o \ud83d\ude00",1e3]])",  // \u escapes: the full parser's
        "[[\"A\xc3\xa7\xc3\xa3o \xe2\x82\xac \xf0\x9f\x98\x80\",1.5E-2]]",
        R"([[null,null],["",0],["x",-12],["y",123456789012]])",
        " [ [ \"spaced\" , 2 ] ]\n",
    };
    for (const char* r : rows) {
        const std::string text = fields + R"("rows":)" + r + "}";
        // One table takes the text itself, the other a document parsed from it by the json
        // library. Equal packets mean both ways agree, whichever reader handled the text.
        TClientDataSet quick("A"), full("B");
        quick.LoadFromPacketText(text);
        full.LoadFromPacket(json::parse(text));
        EXPECT_EQ(quick.ToPacket(), full.ToPacket()) << text;
    }
    const char* bad[] = {
        "[[\"\xc3\x28\",1]]",      // not UTF-8
        "[[\"\xed\xa0\x80\",1]]",  // a surrogate in UTF-8
        "[[\"a\tb\",1]]",          // a raw control character
        R"([["a\x",1]])",          // an unknown escape
        R"([["a",1],])",          R"([["a" 1]])", R"([["a",01]])",
        R"([["a",1.]])",          R"([["a",-]])", R"([["a",nulll]])",
        R"([["a",1]])",  // as the others, with text after the object below
    };
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        // The last entry is valid by itself and fails only through the " {" added after the
        // object, so it must stay last in the list.
        const std::string text =
            fields + R"("rows":)" + bad[i] + (i + 1 == std::size(bad) ? "} {" : "}");
        TClientDataSet t("A");
        EXPECT_THROW(t.LoadFromPacketText(text), EDatabaseError) << text;
    }
}

TEST_F(PacketTest, InvalidPacketsLeaveTheTableAsItWas) {
    const char* bad[] = {
        R"([])",
        R"({"rows":[]})",
        R"({"fields":{},"rows":[]})",
        R"({"fields":[]})",
        R"({"fields":[{"type":"float"}],"rows":[]})",
        R"({"fields":[{"name":"A","type":"integer"}],"rows":[]})",
        R"({"fields":[{"name":"A","type":"string"}],"rows":[]})",
        R"({"fields":[{"name":"A","type":"string","size":0}],"rows":[]})",
        R"({"fields":[{"name":"A","type":"float"},{"name":"a","type":"float"}],"rows":[]})",
        R"({"fields":[{"name":"A","type":"float"}],"rows":[[1,2]]})",
        R"({"fields":[{"name":"A","type":"float"}],"rows":[[]]})",
        R"({"fields":[{"name":"A","type":"float"}],"rows":[1]})",
        R"({"fields":[{"name":"A","type":"float"}],"rows":[["1"]]})",
        R"({"fields":[{"name":"A","type":"float"}],"rows":[[true]]})",
        R"({"fields":[{"name":"A","type":"string","size":3}],"rows":[[12]]})",
        R"({"fields":[{"name":"A","type":"date"}],"rows":[["2023-02-29"]]})",
        R"({"fields":[{"name":"A","type":"date"}],"rows":[["15/03/2024"]]})",
        R"({"fields":[{"name":"A","type":"date"}],"rows":[[45000]]})",
        R"({"fields":[{"name":"A","type":"datetime"}],"rows":[["2024-03-15T24:00:00"]]})",
        R"({"fields":[{"name":"A","type":"datetime"}],"rows":[["2024-03-15 10:00:00"]]})",
    };
    // A successful load stands on record 1, so starting from record 2 shows a refused load that
    // moved the cursor, even if the rows are intact.
    ds.SetRecNo(2);
    const auto before = ds.ToPacket();
    auto unchanged = [&](const std::string& what) {
        EXPECT_EQ(ds.ToPacket(), before) << what;
        EXPECT_EQ(ds.RecNo(), 2) << what;
    };
    // Each document goes through all three loaders, since a check made in one way of reading could
    // be absent from another.
    for (const char* text : bad) {
        EXPECT_THROW(ds.LoadFromPacket(json::parse(text)), EDatabaseError) << text;
        unchanged(text);
        EXPECT_THROW(ds.LoadFromPacketText(text), EDatabaseError) << "text " << text;
        unchanged(text);
        EXPECT_THROW(ds.LoadFromMsgPack(json::to_msgpack(json::parse(text))), EDatabaseError)
            << "msgpack " << text;
        unchanged(text);
    }
    // These are not complete documents, so json::parse would throw before any loader ran; just the
    // text loader can take them. The third is a whole object with text after it.
    for (const char* text : {"", "{", R"({"fields":[],"rows":[]} x)", "nul"}) {
        EXPECT_THROW(ds.LoadFromPacketText(text), EDatabaseError) << text;
        unchanged(text);
    }
    // The byte c1 is never used in MessagePack. The next input promises a map of two entries and a
    // text of 6 bytes, then ends.
    EXPECT_THROW(ds.LoadFromMsgPack({0xc1, 0x00}), EDatabaseError);
    EXPECT_THROW(ds.LoadFromMsgPack({0x82, 0xa6}), EDatabaseError) << "cut short";
    unchanged("msgpack");

    // A filter in force must still fit the new fields.
    ds.SetFilter("NOT BOLETO IS NULL");
    ds.SetFiltered(true);
    EXPECT_THROW(
        ds.LoadFromPacket(json::parse(R"({"fields":[{"name":"A","type":"float"}],"rows":[]})")),
        EDatabaseError);
    // ToPacket writes all rows by default, so the filter in force does not affect this comparison.
    EXPECT_EQ(ds.ToPacket(), before);
}

// A packet of `count` fields of one type and size and one row: `last` in its last field.
json WidePacket(int count, const char* type, int size, const json& last) {
    json fields = json::array();
    json row = json::array();
    for (int i = 1; i <= count; ++i) {
        json f = {{"name", "F" + std::to_string(i)}, {"type", type}};
        if (size > 0) f["size"] = size;
        fields.push_back(std::move(f));
        row.push_back(i == count ? last : json());
    }
    // json::array makes the row the single element of "rows", so the packet has one row of count
    // values.
    return {{"fields", std::move(fields)}, {"rows", json::array({std::move(row)})}};
}

TEST(PacketLoad, BoundsTheFieldsAndTheRecordWidth) {
    std::string wide;
    for (int i = 0; i < 300; ++i) wide += "é";  // 600 bytes: kept beside the record
    struct Case {
        const char* name;
        json packet;
        const char* refusal;  // nullptr: loads
    };
    // Cases come in pairs around each limit: 1024 fields load and 1025 do not, and 655 wide texts
    // load and 656 do not. That limit is the same for sizes 250 and 65,535, so a larger declared
    // size stops adding width. The first case breaks both rules and must be refused for its field
    // count.
    const Case cases[] = {
        {"65,536 texts of 65,535", WidePacket(65536, "string", 65535, "x"), "1024 fields"},
        {"one field too many", WidePacket(1025, "float", 0, 1.5), "1024 fields"},
        {"the most fields", WidePacket(1024, "float", 0, 1.5), nullptr},
        {"texts past the width", WidePacket(656, "string", 250, "x"), "bytes"},
        {"texts up to the width", WidePacket(655, "string", 250, "x"), nullptr},
        {"huge sizes take the widest cell", WidePacket(655, "string", 65535, wide), nullptr},
        {"one more of them", WidePacket(656, "string", 65535, wide), "bytes"},
        {"small texts take less", WidePacket(1024, "string", 10, "0123456789"), nullptr},
    };
    for (const Case& c : cases) {
        const json& last = c.packet["rows"][0].back();
        const std::string text = c.packet.dump();
        const auto msgpack = json::to_msgpack(c.packet);
        // The loaders capture the packet, text and bytes by reference; all three live until the
        // end of this pass.
        const std::function<void(TClientDataSet&)> loads[] = {
            [&](TClientDataSet& t) { t.LoadFromPacket(c.packet); },
            [&](TClientDataSet& t) { t.LoadFromPacketText(text); },
            [&](TClientDataSet& t) { t.LoadFromMsgPack(msgpack); },
        };
        for (const auto& load : loads) {
            TClientDataSet t("cdsMsg");
            // EXPECT_THROW would accept any EDatabaseError, but here the message must name the
            // limit that was hit, so the exception is caught and read.
            if (c.refusal) {
                try {
                    load(t);
                    ADD_FAILURE() << c.name << ": loaded";
                } catch (const EDatabaseError& e) {
                    EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos)
                        << c.name << ": " << e.what();
                }
                // A refused load must not leave a new table open with part of the fields.
                EXPECT_FALSE(t.Active()) << c.name;
            } else {
                load(t);
                // The value sits in the last field, where a wrong offset for any field before it
                // would show.
                EXPECT_EQ(t.ToPacket()["rows"][0].back(), last) << c.name;
            }
        }
    }
}

// Loads the packet with 512 MiB of address space beyond what the process has, and ends
// the process: exit code 0 when every row came in.
[[noreturn]] void LoadWithLittleMemory(const json& packet) {
    // The first number in statm is the whole address space of the process in pages; the limit is
    // in bytes, hence the page size below.
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                        (rlim_t{512} << 20);
    const rlimit limit{room, room};
    // Set once the packet exists, so the 512 MiB are left for the load. The limit stays for the
    // life of the process, which is why this runs in the child of a death test.
    setrlimit(RLIMIT_AS, &limit);
    TClientDataSet t("cdsMsg");
    t.LoadFromPacket(packet);
    // An allocation that fails never gets here, so the child does not exit with 0 and the test
    // fails.
    std::exit(t.RecordCount() == static_cast<int>(packet["rows"].size()) ? 0 : 1);
}

// A packet of 100,000 rows of one text field declared 65,535 wide is 700 KB of text: its
// table must cost megabytes, not the 6 GB of 100,000 blocks as wide as the declared size.
TEST(PacketLoadDeathTest, DeclaredSizesDoNotCostMemory) {
    json packet = {{"fields", {{{"name", "DSMESSAGE"}, {"type", "string"}, {"size", 65535}}}},
                   {"rows", json::array()}};
    // Half of the rows hold "x" and half an empty text, which loads as null, so both kinds of cell
    // are counted in the cost.
    for (int i = 0; i < 100000; ++i) packet["rows"].push_back(json::array({i % 2 ? "x" : ""}));
    EXPECT_EXIT(LoadWithLittleMemory(packet), ::testing::ExitedWithCode(0), "");
}

// The MessagePack reader recurses per level: a deep value must be refused, not followed
// to the end of the stack, in the packet read as events and in the one read as a document.
TEST(PacketLoad, DeepValuesAreRefused) {
    // Writes a short MessagePack text: one byte with the length in its low 5 bits, then the
    // characters. It holds up to 31 bytes; the longest text here has 6.
    auto text = [](std::vector<std::uint8_t>& out, std::string_view s) {
        out.push_back(static_cast<std::uint8_t>(0xa0 | s.size()));
        out.insert(out.end(), s.begin(), s.end());
    };
    auto deep = [](std::vector<std::uint8_t>& out) {
        // 0x91 opens an array of one element, so a million of them nest a million levels at one
        // byte each; 0xc0 is the null in the middle.
        out.insert(out.end(), 1000000, 0x91);  // [[[...null...]]]
        out.push_back(0xc0);
    };
    // {"fields":[{"name":"A","type":"float","x":deep}],"rows":[]}
    std::vector<std::uint8_t> inField{0x82};
    text(inField, "fields");
    inField.insert(inField.end(), {0x91, 0x83});
    text(inField, "name");
    text(inField, "A");
    text(inField, "type");
    text(inField, "float");
    text(inField, "x");
    deep(inField);
    text(inField, "rows");
    inField.push_back(0x90);
    // With rows first there are no fields to read them by yet, so this takes another path through
    // the loader than the packet above.
    std::vector<std::uint8_t> rowsFirst{0x82};  // {"rows":deep,"fields":[]}
    text(rowsFirst, "rows");
    deep(rowsFirst);
    text(rowsFirst, "fields");
    rowsFirst.push_back(0x90);
    for (const auto* bytes : {&inField, &rowsFirst}) {
        TClientDataSet t("cdsMsg");
        try {
            t.LoadFromMsgPack(*bytes);
            ADD_FAILURE() << "loaded";
        } catch (const EDatabaseError& e) {
            // The rows of the second packet would not fit its empty field list anyway, so the
            // exception alone proves little. The word "nested" shows that depth was the reason.
            EXPECT_NE(std::string(e.what()).find("nested"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace svc
