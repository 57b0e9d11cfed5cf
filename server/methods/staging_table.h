// The staging table cdsRetorno as a validation or an import receives it: its boleto
// records read once into StagedBoleto values, and the fields the server fills written
// back for the answer. Records that do not identify a boleto pass through untouched.
#pragma once

#include <string>
#include <vector>

#include "server/methods/receivables.h"
#include "server/rpc/packet_arg.h"
#include "services/data/dataset.h"

namespace retorno_server::methods {

class StagingTable {
  public:
    // BadArgument when the packet is not a staging table with every field of cdsRetorno.
    explicit StagingTable(const rpc::PacketArg& packet);

    // The records marked BOLETO, in the table's order.
    const std::vector<StagedBoleto>& Boletos() const { return boletos_; }
    // Hands them over when the table is not answered (Complete may not follow).
    std::vector<StagedBoleto> TakeBoletos() { return std::move(boletos_); }

    // What the server says of one boleto record: the boleto it names when it is one of
    // the company's (nullptr: none, or another company's, whose data the operator may not
    // see), the settlement type the import settles it with, and whether it is accepted for
    // the import.
    struct Verdict {
        const Boleto* boleto = nullptr;
        std::string settlementType;
        bool accepted = false;
    };
    // verdicts[i] belongs to Boletos()[i]. The boleto values are let go: Boletos() is empty
    // afterwards, so that a large return is not held twice while its answer is written.
    void Complete(const std::vector<Verdict>& verdicts);

    // The table's packet text, appended to out.
    void AppendPacketText(std::string& out) const;

  private:
    svc::TClientDataSet table_{"cdsRetorno"};
    std::vector<StagedBoleto> boletos_;
};

}  // namespace retorno_server::methods
