// Arbitrary bytes as data packets through the packet loader. The first byte chooses the
// reading (bits 0-1: the JSON document the server parses, JSON text, MessagePack) and the
// table (bit 2: an open staging table with a calculated field, bit 3: and a filter in
// force); the rest is the packet. Besides the sanitizers: a loaded table gives a packet
// that loads to the same packet again, and a refused packet leaves the table as it was.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "services/data/dataset.h"

namespace {

using nlohmann::json;
using svc::FieldType;

// Some fields of the import form's staging table, DATANOME calculated from CDLINHA.
void DefineStaging(svc::TClientDataSet& t, bool filtered) {
    t.AddField("CDLINHA", FieldType::FixedString, 10);
    t.AddField("DTPAGAMENTO", FieldType::DateTime);
    t.AddField("VRPAGO", FieldType::Float);
    t.AddField("BOLETO", FieldType::String, 10);
    t.AddField("DTOCORRENCIA", FieldType::Date);
    t.AddField("DATANOME", FieldType::String, 60).Calculated = true;
    t.OnCalcFields = [](svc::TClientDataSet& d) {
        d.FieldByName("DATANOME").SetString(d.FieldByName("CDLINHA").AsString() + " ação");
    };
    t.CreateDataSet();
    t.Append();
    t.FieldByName("CDLINHA").SetString("0000000001");
    t.FieldByName("VRPAGO").SetFloat(12.5);
    t.FieldByName("BOLETO").SetString("BOLETO");
    t.Post();
    if (filtered) {
        t.SetFilter("NOT BOLETO IS NULL AND VRPAGO > 10");
        t.SetFiltered(true);
    }
}

// False when the loader refused the bytes.
bool Load(svc::TClientDataSet& t, int reading, std::string_view bytes) {
    try {
        switch (reading) {
            case 0: {
                json packet = json::parse(bytes, nullptr, false);
                if (packet.is_discarded()) return false;
                t.LoadFromPacket(packet);
                break;
            }
            case 1:
                t.LoadFromPacketText(bytes);
                break;
            default:
                t.LoadFromMsgPack(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
                break;
        }
    } catch (const svc::EDatabaseError&) {
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int reading = data[0] & 3;
    const bool staging = (data[0] & 4) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    svc::TClientDataSet t("cdsRetorno");
    if (staging) DefineStaging(t, (data[0] & 8) != 0);
    const json before = t.ToPacket();
    if (!Load(t, reading, bytes)) {
        if (t.ToPacket() != before) std::abort();
        return 0;
    }
    const json loaded = t.ToPacket();
    svc::TClientDataSet again("cdsRetorno");
    again.LoadFromPacket(loaded);
    if (again.ToPacket() != loaded) std::abort();
    return 0;
}
