// The staging table cdsRetorno as a validation or an import receives it: its boleto
// records handed on as StagedBoleto values as they are read, and for the validation read
// again with the fields the server fills written back for the answer. Records that do not identify a boleto pass through untouched.
// A packet that came as text is read and answered a slice at a time: the server never
// holds a table of the whole return beside the request and its values.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/methods/packet_slices.h"
#include "server/methods/receivables.h"
#include "server/rpc/packet_arg.h"
#include "services/data/dataset.h"

namespace retorno_server::methods {

class StagingTable {
  public:
    using Sink = std::function<void(StagedBoleto&&)>;
    // Hands each record marked BOLETO to `each` as it is read, in the table's order, and
    // keeps none. BadArgument when the packet is not a staging table with every field of
    // cdsRetorno, which may come after some records were handed. The packet is read again
    // by Complete: it must outlive the table.
    StagingTable(const rpc::PacketArg& packet, const Sink& each);
    // The same, for a caller that answers no table.
    static void ReadEach(const rpc::PacketArg& packet, const Sink& each);

    // What the server says of one boleto record: the boleto it names when it is one of
    // the company's (nullptr: none, or another company's, whose data the operator may not
    // see), the settlement type the import settles it with, and whether it is accepted for
    // the import.
    struct Verdict {
        const Boleto* boleto = nullptr;
        std::string settlementType;
        bool accepted = false;
    };
    // Reads the boleto records again, in order, and fills each with what judge says of it
    // (its index among them and its values); then appends the answered table's packet
    // text to answer, which should have room for AnswerSizeHint() more. A large return is
    // read and answered a slice at a time.
    using Judge = std::function<Verdict(std::size_t index, const StagedBoleto& s)>;
    void Complete(const Judge& judge, std::string& answer);
    std::size_t AnswerSizeHint() const;

  private:
    void Load(std::size_t slice);
    // The boleto records of the loaded rows, the first of them being firstRecord.
    void ReadBoletos(int firstRecord, const Sink& sink);
    // Judges and completes the boleto records of the loaded rows; index: of the first.
    void CompleteRows(const Judge& judge, std::size_t& index, int firstRecord);

    rpc::PacketArg packet_;
    std::optional<PacketSlices> slices_;
    svc::TClientDataSet table_{"cdsRetorno"};
};

}  // namespace retorno_server::methods
