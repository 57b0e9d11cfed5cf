// A return of some thousands of lines, which the server reads a few thousand rows at a
// time: the answer, the refusals and the import are those of the whole table.
#include <algorithm>

#include "server/methods/packet_slices.h"
#include "tests/server/methods_fixture.h"

namespace servertest {
namespace {

using retorno_server::methods::PacketSlices;
using svc::TRpcArg;

constexpr int kLines = 2 * static_cast<int>(PacketSlices::kRowsPerSlice) + 500;

// The lines either side of the first two slice boundaries (a line n is row n - 1).
std::vector<int> FoundLines() {
    const int k = static_cast<int>(PacketSlices::kRowsPerSlice);
    return {k, k + 1, 2 * k, 2 * k + 1};
}

// A header line, then boleto lines for boletos the database lacks, except demo boletos 1 to
// 4 on the found lines.
std::vector<Line> LargeReturn() {
    std::vector<Line> lines;
    Line header;
    header.line = 1;
    header.boleto = false;
    lines.push_back(header);
    const std::vector<int> found = FoundLines();
    for (int line = 2; line <= kLines; ++line) {
        const auto it = std::find(found.begin(), found.end(), line);
        Line l = Settles(line, it == found.end() ? 0 : static_cast<int>(it - found.begin()) + 1);
        if (it == found.end()) l.number = "9" + std::to_string(1000000 + line);
        lines.push_back(l);
    }
    return lines;
}

class LargeReturnTest : public MethodsTest {};

TEST_P(LargeReturnTest, EveryRowIsAnsweredAsInAShortReturnAndTheImportTakesTheAccepted) {
    const std::vector<Line> lines = LargeReturn();
    const Validated large = Validate(*demo, lines);
    const nlohmann::json& rows = large.retornoPacket["rows"];
    ASSERT_EQ(rows.size(), lines.size());

    std::vector<Line> alone;
    for (int line : FoundLines()) alone.push_back(lines[line - 1]);
    const Validated shortOne = Validate(*demo, alone);
    for (std::size_t j = 0; j < alone.size(); ++j) {
        const int line = alone[j].line;
        EXPECT_EQ(rows[line - 1], shortOne.retornoPacket["rows"][j]) << "line " << line;
        EXPECT_EQ(large.accepted.at(LineNo(line)), "S") << line;
    }
    EXPECT_EQ(large.accepted.at(LineNo(kLines)), "");

    // The import's fingerprint of the return is the validation's: once imported, the
    // return is refused on every line.
    Ok(Import(*demo, large.retornoPacket));
    const std::string number = Text("SELECT NRCNABREC FROM CNABREC");
    const Validated again = Validate(*demo, lines);
    for (int line : {FoundLines().front(), kLines})
        EXPECT_EQ(again.texts.at(LineNo(line)).back(),
                  "Este conteúdo de arquivo já foi importado para a empresa no retorno nº " +
                      number + ".")
            << line;
}

TEST_P(LargeReturnTest, AFaultyRowFarInIsRefusedAsTheWholeTableNamesIt) {
    nlohmann::json packet = RetornoPacket(LargeReturn());
    const std::size_t bad = PacketSlices::kRowsPerSlice * 2 + 7;
    packet["rows"][bad][0] = 12;  // CDLINHA, a text, given a number
    std::string expected;
    try {
        svc::TClientDataSet whole("cdsRetorno");
        whole.LoadFromPacket(packet);
    } catch (const svc::EDatabaseError& e) {
        expected = e.what();
    }
    ASSERT_NE(expected.find("row " + std::to_string(bad + 1)), std::string::npos) << expected;
    for (const char* method : {"ValidaArqCNAB", "ImportaCNAB"}) {
        const svc::TServerAnswer answer =
            std::string(method) == "ImportaCNAB"
                ? Import(*demo, packet)
                : demo->Call(method,
                             {TRpcArg::Text("341"), TRpcArg::Text("01"), TRpcArg::Text("0001"),
                              TRpcArg::Packet(packet), TRpcArg::Packet(EmptyOcorrencia()),
                              TRpcArg::Packet(MsgPacket())});
        const Failure f = Fails(answer);
        EXPECT_EQ(f.code, svc::RpcError::InvalidParams) << method;
        EXPECT_EQ(f.message, "O pacote cdsRetorno não é válido: " + expected) << method;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABREC"), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, LargeReturnTest,
                         ::testing::Values(testsupport::Backend::SQLite,
                                           testsupport::Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace servertest
