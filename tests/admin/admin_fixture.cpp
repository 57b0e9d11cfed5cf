/*
 * Finds and reads the example files under the source tree, and turns a fixed list of tables into
 * one text. Two snapshots compare as plain strings: equal texts mean that those tables hold the
 * same rows, while a change in a table outside the list does not show.
 */
#include "tests/admin/admin_fixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace admintest {

std::string FirstDayPath(const std::string& kind) {
    return std::string(RETORNO_SOURCE_DIR) + "/docs/primeiro-dia/" + kind + ".csv";
}

std::string FirstDayFile(const std::string& kind) {
    // Binary mode keeps the line ends and accented bytes as stored.
    std::ifstream in(FirstDayPath(kind), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + FirstDayPath(kind));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Snapshot(svc::db::Connection& db) {
    std::string out;
    for (const char* table : {"EMPRESA", "PARAMREC", "FILIAL", "BANCO", "CONTCORR", "EMPRBANC",
                              "CLIENTE", "TIPOBAIXAREC", "TIPOAJUSREC", "REMCNABREC", "BOLETOREC",
                              "OPERADOR", "OPEREMPR", "OPERFILI", "OCORCNABBANC"}) {
        auto rows = db.Prepare(std::string("SELECT * FROM ") + table);
        std::vector<std::string> lines;
        while (rows->Step()) {
            std::string line;
            for (int c = 0; c < rows->ColumnCount(); ++c)
                line += (rows->IsNull(c) ? std::string("<null>") : rows->Text(c)) + "|";
            lines.push_back(line);
        }
        // The query sets no order, so sorting keeps row order from looking like a change;
        // duplicates remain.
        std::sort(lines.begin(), lines.end());
        out += std::string(table) + "\n";
        for (const std::string& line : lines) out += "  " + line + "\n";
    }
    return out;
}

}  // namespace admintest
