// cnab-gen: writes a generated return file to stdout, for load checks of the readers and
// of `retorno ler`. Usage: cnab-gen itau DETAIL_LINES
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/itau_file.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "itau") {
        std::fprintf(stderr, "usage: cnab-gen itau DETAIL_LINES\n");
        return 2;
    }
    const std::string file = cnabgen::ItauFile(std::atoi(argv[2]));
    std::fwrite(file.data(), 1, file.size(), stdout);
    return 0;
}
