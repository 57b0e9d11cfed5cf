// Imports a small Itaú (bank 341) return for company "01" as the operator does: the file
// is built by the CNAB line generator from field positions, and the import form reads
// it, has the server validate it and confirms it.
#pragma once

#include <string>
#include <vector>

#include "services/net/net_connection.h"

namespace browsertest {

struct DemoLine {
    int boleto;              // demo boleto n: branch "0001", document n with 10 digits
    std::string occurrence;  // the bank's occurrence code (positions 109-110)
    std::string reasons;     // the bank's reason codes (positions 378-385)
};

// The boletos 13, 43, 73 and 103 of the demo: settled ("06"), entry confirmed ("02"),
// rejected ("03") with the reasons "08" and "07", and written off ("09").
std::vector<DemoLine> DemoReturn();

// Writes the return file and imports it through the import form over the connection.
// Throws std::runtime_error with what the form showed when the import does not end in
// success.
void ImportDemoReturn(svc::TNetConnection& net, const std::vector<DemoLine>& lines,
                      const std::string& file);

}  // namespace browsertest
