// Staging-table throughput: a reader appending one record per file line, the boleto
// filter over the staged lines, and the packets that go to the server and back.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "services/data/dataset.h"
#include "services/util/datetime.h"

namespace {

using namespace svc;

// The import form's staging table: 43 fields.
void DefineStaging(TClientDataSet& ds) {
    // Size is given for the text types only; dates and floats carry 0.
    struct Def {
        const char* name;
        FieldType type;
        int size;
    };
    const Def defs[] = {
        {"CDLINHA", FieldType::FixedString, 10},  {"DTPAGAMENTO", FieldType::DateTime, 0},
        {"DTVENCIMENTO", FieldType::DateTime, 0}, {"VRPAGO", FieldType::Float, 0},
        {"VRACRESCIMO", FieldType::Float, 0},     {"VRDESCONTO", FieldType::Float, 0},
        {"VRNOMINAL", FieldType::Float, 0},       {"CDFILIAL", FieldType::String, 4},
        {"NRLANBOLREC", FieldType::String, 10},   {"CDTPBAIXAREC", FieldType::String, 2},
        {"NOSSONUMERO", FieldType::String, 20},   {"IDSITUCNABR", FieldType::String, 2},
        {"OCORRENCIA", FieldType::String, 100},   {"TPREGISTRO", FieldType::String, 1},
        {"IDMOVIMENTO", FieldType::String, 2},    {"IDHEADERLOTE", FieldType::String, 2},
        {"PSOCORR", FieldType::String, 2},        {"BOLETO", FieldType::String, 10},
        {"SITUACAO", FieldType::String, 2},       {"CDBANCO", FieldType::String, 3},
        {"CDAGENCIA", FieldType::String, 10},     {"CDCONTA", FieldType::String, 20},
        {"DTOCORRENCIA", FieldType::Date, 0},     {"CDREDUCONT", FieldType::String, 3},
        {"VRFINALBREC", FieldType::Float, 0},     {"CDCARTEIRA", FieldType::String, 3},
        {"IDCARTEIRA", FieldType::String, 1},     {"IDCREDBANC", FieldType::String, 2},
        {"VRDBDUPLICATA", FieldType::Float, 0},   {"VRAJDESCDUPL", FieldType::Float, 0},
        {"IDNOVACART", FieldType::String, 3},     {"IDBOLETODESC", FieldType::String, 1},
        {"CDCARTCOBBOL", FieldType::String, 3},   {"IDCARTCOBREC", FieldType::String, 1},
        {"NMRAZSOCCLIE", FieldType::String, 50},  {"CDCLIENTE", FieldType::String, 21},
        {"IDPROTESTREC", FieldType::String, 1},   {"MTOCORRENCIA", FieldType::String, 2},
        {"CDEMPRESATELA", FieldType::String, 2},  {"CDBANCOTELA", FieldType::String, 3},
        {"FILIPROC", FieldType::String, 4},       {"VRTXCART", FieldType::Float, 0},
        {"CDDIAPROTBOL", FieldType::String, 1},
    };
    // Fields are added in the order of the table above. This has to come before CreateDataSet, as
    // the benchmarks below do it.
    for (const Def& d : defs) ds.AddField(d.name, d.type, d.size);
}

// Fills `lines` records the way a reader does: new-record handler plus about twelve
// fields per line, each field resolved once.
void Stage(TClientDataSet& ds, int lines) {
    // FieldByName is called once per field here, so the loop below measures setting values and not
    // looking up names. The pointers belong to ds and must not be used after it.
    TField* empresa = &ds.FieldByName("CDEMPRESATELA");
    TField* banco = &ds.FieldByName("CDBANCOTELA");
    TField* filial = &ds.FieldByName("FILIPROC");
    // The handler captures the three field pointers by value, because it stays attached to ds
    // after this function and its local variables are gone.
    ds.OnNewRecord = [=](TClientDataSet&) {
        empresa->SetString("01");
        banco->SetString("341");
        filial->SetString("0001");
    };
    TField* linha = &ds.FieldByName("CDLINHA");
    TField* pagamento = &ds.FieldByName("DTPAGAMENTO");
    TField* vencimento = &ds.FieldByName("DTVENCIMENTO");
    TField* pago = &ds.FieldByName("VRPAGO");
    TField* nominal = &ds.FieldByName("VRNOMINAL");
    TField* acrescimo = &ds.FieldByName("VRACRESCIMO");
    TField* desconto = &ds.FieldByName("VRDESCONTO");
    TField* nosso = &ds.FieldByName("NOSSONUMERO");
    TField* documento = &ds.FieldByName("NRLANBOLREC");
    TField* cdfilial = &ds.FieldByName("CDFILIAL");
    TField* situacao = &ds.FieldByName("IDSITUCNABR");
    TField* movimento = &ds.FieldByName("IDMOVIMENTO");
    TField* boleto = &ds.FieldByName("BOLETO");
    TField* aceito = &ds.FieldByName("SITUACAO");
    const TDateTime day = SysUtils::EncodeDate(2024, 3, 15);
    // The buffer starts as ten zeros and a NUL, and the loop overwrites digits from the right. It
    // needs no reset between lines because i only grows, so each number covers all the digits of
    // the one before: 9 gives "0000000009", then 10 gives "0000000010".
    char number[11] = "0000000000";
    for (int i = 1; i <= lines; ++i) {
        ds.Append();
        for (int k = 9, v = i; k >= 0 && v > 0; --k, v /= 10)
            number[k] = static_cast<char>('0' + v % 10);
        linha->SetString(number);
        pagamento->SetDateTime(day);
        vencimento->SetDateTime(day - 10);
        pago->SetFloat(100.5 + i % 100);
        nominal->SetFloat(100 + i % 100);
        acrescimo->SetFloat(0.5);
        desconto->SetFloat(0);
        nosso->SetString(number);
        documento->SetString(number);
        cdfilial->SetString("0001");
        situacao->SetString(i % 3 ? "90" : "01");
        movimento->SetString("06");
        // Every tenth line leaves BOLETO unset and every even line leaves SITUACAO unset. Lines
        // divisible by ten are even as well, so the filter in BM_FilterBoletos keeps exactly the
        // odd lines: 500,000 of 1,000,000.
        if (i % 10) boleto->SetString("BOLETO");
        if (i % 2) aceito->SetString("S");
        ds.Post();
    }
}

void BM_AppendFillPost(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A new table for each iteration keeps records from piling up. Defining its fields,
        // creating it and destroying it are therefore part of the time, spread over a million
        // lines.
        TClientDataSet ds("cdsRetorno");
        DefineStaging(ds);
        ds.CreateDataSet();
        Stage(ds, lines);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_AppendFillPost)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FilterBoletos(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    TClientDataSet ds("cdsRetorno");
    DefineStaging(ds);
    ds.CreateDataSet();
    Stage(ds, lines);
    // The filter text is set once, before the loop, so the timing covers switching the filter on,
    // counting the records and switching it off.
    ds.SetFilter("NOT BOLETO IS NULL AND SITUACAO = 'S'");
    for (auto _ : state) {
        ds.SetFiltered(true);
        benchmark::DoNotOptimize(ds.RecordCount());
        // Switching the filter off again makes the next iteration's SetFiltered(true) a real
        // change.
        ds.SetFiltered(false);
    }
    // Throughput counts all staged lines, not just the half that pass, since the filter has to
    // judge each one.
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_FilterBoletos)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Table -> JSON text -> table, the way the wire carries a packet.
void BM_PacketJsonRoundTrip(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    TClientDataSet ds("cdsRetorno");
    DefineStaging(ds);
    ds.CreateDataSet();
    Stage(ds, lines);
    // No fields are defined here because the packet brings its own definitions. The table is
    // reused, so from the second iteration on each load meets the records of the one before.
    TClientDataSet back("cdsRetorno");
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = ds.ToPacketText();
        // Each iteration overwrites the size. The counter reports the last text's length, which is
        // the length of one packet and not a sum.
        bytes = text.size();
        back.LoadFromPacketText(text);
        benchmark::DoNotOptimize(back.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PacketJsonRoundTrip)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same through a JSON document (ToPacket / dump / parse / LoadFromPacket).
void BM_PacketJsonDocumentRoundTrip(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    TClientDataSet ds("cdsRetorno");
    DefineStaging(ds);
    ds.CreateDataSet();
    Stage(ds, lines);
    TClientDataSet back("cdsRetorno");
    for (auto _ : state) {
        // All four steps are timed together. Set beside BM_PacketJsonRoundTrip, which goes between
        // table and text directly, the difference is the price of the intermediate document.
        back.LoadFromPacket(nlohmann::json::parse(ds.ToPacket().dump()));
        benchmark::DoNotOptimize(back.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_PacketJsonDocumentRoundTrip)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PacketMsgPackRoundTrip(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    TClientDataSet ds("cdsRetorno");
    DefineStaging(ds);
    ds.CreateDataSet();
    Stage(ds, lines);
    TClientDataSet back("cdsRetorno");
    for (auto _ : state) {
        // The table and its content match those of the two JSON benchmarks, so the three results
        // can be compared line for line.
        back.LoadFromMsgPack(ds.ToMsgPack());
        benchmark::DoNotOptimize(back.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_PacketMsgPackRoundTrip)->Arg(100000)->Unit(benchmark::kMillisecond);

// A packet of n float fields and no rows.
nlohmann::json ManyFields(int n) {
    nlohmann::json fields = nlohmann::json::array();
    // The names F1 to Fn are all different, so no packet made here is refused for a duplicate.
    for (int i = 1; i <= n; ++i)
        fields.push_back({{"name", "F" + std::to_string(i)}, {"type", "float"}});
    // With no rows, loading the packet costs only the handling of its fields.
    return {{"fields", std::move(fields)}, {"rows", nlohmann::json::array()}};
}

// The field definitions of a packet, each checked against the others for a duplicate
// name: the time grows with the fields, not with their square.
void BM_PacketFields(benchmark::State& state) {
    // The packet is built once, outside the loop, so its own linear cost stays out of the
    // measurement.
    const nlohmann::json packet = ManyFields(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TClientDataSet t("cdsMsg");
        t.LoadFromPacket(packet);
        benchmark::DoNotOptimize(t.FieldCount());
    }
    // Gives the library the field count as N, which it needs to fit the times of the separate runs
    // to a curve.
    state.SetComplexityN(state.range(0));
}
// Runs with 16, 64, 256 and 1,024 fields. The fit assumes linear growth, so a quadratic duplicate
// check would show as a large deviation from it.
BENCHMARK(BM_PacketFields)->RangeMultiplier(4)->Range(16, 1024)->Complexity(benchmark::oN);

// 32,000 fields: past the most a packet may define, refused at the first one too many.
void BM_PacketPastTheFieldBound(benchmark::State& state) {
    const nlohmann::json packet = ManyFields(32000);
    for (auto _ : state) {
        TClientDataSet t("cdsMsg");
        // The refusal is the expected outcome, and the cost of throwing and catching is part of
        // the time. Only EDatabaseError is absorbed; any other exception leaves the benchmark.
        try {
            t.LoadFromPacket(packet);
        } catch (const EDatabaseError&) {
        }
        benchmark::DoNotOptimize(t.Active());
    }
}
BENCHMARK(BM_PacketPastTheFieldBound)->Unit(benchmark::kMicrosecond);

}  // namespace
