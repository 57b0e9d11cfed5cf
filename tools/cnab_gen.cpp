// cnab-gen: writes a generated return file to stdout, for load checks of the readers and
// of `retorno ler`. Usage: cnab-gen LAYOUT DETAIL_LINES (cnab-gen --list names the layouts).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/layout_files.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: cnab-gen LAYOUT DETAIL_LINES\nlayouts:");
    for (const auto& f : cnabgen::LayoutFiles())
        std::fprintf(stderr, " %.*s", static_cast<int>(f.layout.size()), f.layout.data());
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const auto& f : cnabgen::LayoutFiles()) {
            std::printf("%.*s:", static_cast<int>(f.layout.size()), f.layout.data());
            for (auto e : f.entries) std::printf(" %.*s", static_cast<int>(e.size()), e.data());
            std::printf("\n");
        }
        return 0;
    }
    if (argc != 3) return Usage();
    const cnabgen::LayoutFile* layout = cnabgen::FindLayoutFile(argv[1]);
    char* end = nullptr;
    const long details = std::strtol(argv[2], &end, 10);
    if (layout == nullptr || *end != '\0' || details < 0 || details > 100000000) return Usage();
    const std::string file = layout->file(static_cast<int>(details));
    std::fwrite(file.data(), 1, file.size(), stdout);
    return 0;
}
