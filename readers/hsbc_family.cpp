#include "readers/hsbc_family.h"

#include "readers/boleto_keys.h"
#include "readers/engine.h"
#include "readers/segment_steps.h"

namespace readers {
namespace {

// A file header after the first line finds the last boleto of the file before it current:
// the file's agency and account are not that boleto's.
bool NoBoletoCurrent(const Context& c) {
    // The segment T steps below fill BOLETO, so a null field means that the current record has not
    // become a boleto.
    return c.st.Field(Ret::BOLETO).IsNull();
}

}  // namespace

ReaderDescription HsbcFamilyDescription(const HsbcFamilyMember& m) {
    ReaderDescription d;
    d.entry = m.entry;
    d.family = Family::Cnab240;
    d.acceptedTypes = "1359";
    d.movement28 = m.movement28;
    d.feeHolder = m.feeHolder;
    d.situation = m.situations;

    d.header = FileHeaderChecks({m.bank});
    const Cond ownRecord = Check(NoBoletoCurrent);
    if (!m.headerAgency.None())
        d.header.push_back(SetFromLine(Ret::CDAGENCIA, m.headerAgency, Treat::Trim).If(ownRecord));
    if (!m.headerAccount.None())
        d.header.push_back(SetFromLine(Ret::CDCONTA, m.headerAccount, Treat::Trim).If(ownRecord));
    d.batchHeader = m.batchHeader;

    // Segment T: every one is a boleto.
    auto& t = d.detail;
    t.push_back(Read(Work::Branch, {106, 109}));
    t.push_back(Read(Work::Document, {110, 119}));
    t.push_back(Read(Work::OurNumber, m.ourNumber));
    AppendBoletoKeys(t);
    t.push_back(SetLiteral(Ret::CDBANCO, m.bank));
    if (!m.agency.None()) t.push_back(SetFromLine(Ret::CDAGENCIA, m.agency, Treat::Trim));
    if (!m.account.None()) t.push_back(SetFromLine(Ret::CDCONTA, m.account, Treat::Trim));
    t.push_back(ZeroAmounts());
    t.push_back(BlankCheck(m.ourNumber, "NOSNUM_INV"));
    t.push_back(ReadOccurrence({16, 17}));
    t.push_back(Convert(Routine::VrNominal, {82, 96}));
    if (!m.fee.None()) {
        t.push_back(Convert(Routine::VrDesconto, m.fee));
        t.push_back(FeeCarryFirst(/*resetHolder=*/true));
    }
    t.push_back(Read(Work::Reason, {214, 223}, Treat::Trim));

    d.segmentU = m.segmentU;
    return d;
}

}  // namespace readers
