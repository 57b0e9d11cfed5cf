// Imports a small return of Itaú (bank 341) for company "01" through the server's
// validation and import, as the import form does after reading a file: one staged record
// per boleto line, validated, then confirmed.
#pragma once

#include <string>
#include <vector>

#include "services/net/net_connection.h"

namespace browsertest {

struct DemoLine {
    int boleto;               // demo boleto n (its our number is n with 8 digits)
    std::string situation;    // IDSITUCNABR the reader gave
    std::string movement;     // the bank's occurrence code
    std::string occurrences;  // OCORRENCIA: entries of 4 characters, each followed by "|"
};

// The boletos 13, 43, 73 and 103 of the demo: settled ("90"), entry confirmed ("20"),
// rejected ("01") with two occurrences, and "00".
std::vector<DemoLine> DemoReturn();

// Validates and imports the lines as one return of file `file`; throws EServerError when
// the server refuses. Gives the number of records the validation accepted.
int ImportDemoReturn(svc::TNetConnection& net, const std::vector<DemoLine>& lines,
                     const std::string& file);

}  // namespace browsertest
