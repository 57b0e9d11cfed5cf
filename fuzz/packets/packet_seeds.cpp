// Writes the fuzz target's seeds into the folder it is given: the packets of the tables a
// reading fills, for every generated file of a bank layout, in each of the three readings.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "import/dispatch.h"
#include "import/import_form.h"
#include "import/reader_entries.h"
#include "readers/engine.h"
#include "tools/layout_files.h"

namespace {

void WriteSeeds(const std::filesystem::path& dir, const std::string& name,
                const svc::TClientDataSet& table) {
    const std::string text = table.ToPacketText();
    const auto msgpack = table.ToMsgPack();
    for (char reading : {0, 1, 2}) {
        std::string seed(1, reading);
        if (reading == 2)
            seed.append(msgpack.begin(), msgpack.end());
        else
            seed += text;
        cnabgen::WriteFile((dir / (name + "-" + std::to_string(reading))).string(), seed);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: packet_seeds DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const auto& layout : cnabgen::LayoutFiles()) {
        const readers::ReaderEntry* entry = readers::FindEntry(*layout.entries.begin());
        if (entry == nullptr || !entry->description) continue;
        // The bank of the dispatch row that reads it with this entry, else none.
        std::string bank;
        for (const auto& row : Cli_rec00202::DispatchTable())
            if (row.entry == entry->name && bank.empty()) bank = std::string(row.codes[0]);
        const std::string file = layout.file(3);
        Cli_rec00202::TfrmImportaCNAB form;
        form.CdEmpresa = "01";
        form.CdBanco = form.stCdBancCnab = form.CdBancCnab = bank;
        std::FILE* in = fmemopen(const_cast<char*>(file.data()), file.size(), "rb");
        if (in == nullptr) return 1;
        readers::ReadReturn(form, entry->description(), true, in);
        std::fclose(in);
        const std::string name(layout.layout);
        WriteSeeds(dir, name + "-cdsRetorno", form.cdsRetorno);
        if (form.cdsErro.RecordCount() > 0) WriteSeeds(dir, name + "-cdsErro", form.cdsErro);
        if (form.cdsBolCartorio.RecordCount() > 0)
            WriteSeeds(dir, name + "-cdsBolCartorio", form.cdsBolCartorio);
    }
    return 0;
}
