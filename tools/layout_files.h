// One generated return file per bank layout, keyed by the reader entries that read it:
// the generator, the benchmarks and the fuzz seeds take their files from here.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "tools/itau_file.h"

namespace cnabgen {

struct LayoutFile {
    std::string_view layout;                          // the name cnab-gen knows it by
    std::string (*file)(int details);                 // header, varied details, trailer
    std::initializer_list<std::string_view> entries;  // the reader entries of the layout
};

inline std::span<const LayoutFile> LayoutFiles() {
    static const LayoutFile files[] = {
        {"itau",
         ItauFile,
         {"Retorno_Itau", "Retorno_Guanabara", "Retorno_Industrial", "Retorno_Nordeste"}},
    };
    return files;
}

inline const LayoutFile* FindLayoutFile(std::string_view layout) {
    for (const auto& f : LayoutFiles())
        if (f.layout == layout) return &f;
    return nullptr;
}

}  // namespace cnabgen
