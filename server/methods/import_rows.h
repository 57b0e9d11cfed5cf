// The rows an import stores, one struct per table beside the table's columns. Texts are
// stored null when empty and cut to their column; amounts are cents; dates "YYYY-MM-DD",
// date-times "YYYY-MM-DD HH:MM:SS".
#pragma once

#include <cstdint>
#include <string>

#include "server/methods/row_columns.h"

namespace retorno_server::methods {

// CNABREC: the return itself.
struct ReturnRow {
    // The number comes from a counter of the company, so it identifies a return only together with
    // the company.
    std::string company, number;
    // The branch the import was called for; the boletos in the lines may be of other branches.
    std::string branch;
    // Built from the branch's processing date and the server's clock, so its date can differ from
    // today's. The settlements of the import carry the same stamp.
    std::string stamp;
    std::string operatorCode, file, bank;
    std::string kind;     // IDTIPCNABREC
    std::string account;  // the one account all its boletos are paid into, if any
    // Handed to ReturnCheck on import, so that the same content is not stored as a second return.
    std::string contentHash;
};
// Ties each column to its width and to the struct member that feeds it. A new member is not stored
// until it has an entry here, and the width must fit the database column: a file name of 260
// characters is cut to 250.
inline const Table<ReturnRow> kReturnTable{
    "CNABREC",
    {TextColumn("CDEMPRESA", 2, &ReturnRow::company),
     TextColumn("NRCNABREC", 10, &ReturnRow::number), TextColumn("CDFILIAL", 4, &ReturnRow::branch),
     StampColumn("DTCNABREC", &ReturnRow::stamp),
     TextColumn("CDOPERADOR", 12, &ReturnRow::operatorCode),
     TextColumn("DSARQCNABREC", 250, &ReturnRow::file), TextColumn("CDBANCO", 3, &ReturnRow::bank),
     TextColumn("IDTIPCNABREC", 1, &ReturnRow::kind),
     TextColumn("CDREDUCONT", 3, &ReturnRow::account),
     TextColumn("HSARQCNABREC", 64, &ReturnRow::contentHash)}};

// CNABRECBOL: a line of the return that names a boleto.
struct ReturnLineRow {
    // ImportaCNAB refuses an empty or repeated line number, so these three identify the row. One
    // boleto may still stand on several lines; GetBoletos then shows the one with the highest
    // line.
    std::string company, returnNumber, line;
    // SetCancBolRetorno deletes by company, return, branch and boleto in this table, ERRCNABBOLR
    // and BOLCARTORIO alike, so all three must store the four values in the same form.
    std::string branch, boleto;  // CDFILIAL, NRLANBOLREC
    std::string ourNumber;
    // As the file's line gives them; the account a settlement is booked on is the boleto's own.
    std::string bank, agency, account;
    std::string movement, reason;  // IDMOVIMENTO, MTOCORRENCIA
    std::string occurrences, width;
    // Also copied to the boleto itself. "90" marks a boleto settled by the return, and
    // SetCancBolRetorno then refuses to take it out. After a cancel, the latest remaining line
    // supplies the boleto's situation again.
    std::string situation;  // IDSITUCNABR
    // The import writes "S" throughout, since only lines the client accepted are stored.
    std::string accepted;   // SITUACAO
    // For a line that settles, paymentDate also becomes the date of the settlement and of its
    // adjustments.
    std::string occurrenceDate, dueDate, paymentDate;
    // Whole cents avoid floating-point rounding: 12.34 is held as 1234.
    std::int64_t nominal = 0, paid = 0, surcharge = 0, discount = 0, notaryFee = 0;
    std::int64_t discountedDebit = 0, discountedAdjustment = 0;
    std::string portfolio, credit, newPortfolio, protest;
};
inline const Table<ReturnLineRow> kReturnLineTable{
    "CNABRECBOL",
    {TextColumn("CDEMPRESA", 2, &ReturnLineRow::company),
     TextColumn("NRCNABREC", 10, &ReturnLineRow::returnNumber),
     TextColumn("CDLINHA", 10, &ReturnLineRow::line),
     TextColumn("CDFILIAL", 4, &ReturnLineRow::branch),
     TextColumn("NRLANBOLREC", 10, &ReturnLineRow::boleto),
     TextColumn("NOSSONUMERO", 20, &ReturnLineRow::ourNumber),
     TextColumn("CDBANCO", 3, &ReturnLineRow::bank),
     TextColumn("CDAGENCIA", 10, &ReturnLineRow::agency),
     TextColumn("CDCONTA", 20, &ReturnLineRow::account),
     TextColumn("IDMOVIMENTO", 2, &ReturnLineRow::movement),
     TextColumn("MTOCORRENCIA", 2, &ReturnLineRow::reason),
     TextColumn("OCORRENCIA", 100, &ReturnLineRow::occurrences),
     TextColumn("PSOCORR", 2, &ReturnLineRow::width),
     TextColumn("IDSITUCNABR", 2, &ReturnLineRow::situation),
     TextColumn("SITUACAO", 1, &ReturnLineRow::accepted),
     DateColumn("DTOCORRENCIA", &ReturnLineRow::occurrenceDate),
     DateColumn("DTVENCIMENTO", &ReturnLineRow::dueDate),
     DateColumn("DTPAGAMENTO", &ReturnLineRow::paymentDate),
     NumberColumn("VRNOMINAL", &ReturnLineRow::nominal),
     NumberColumn("VRPAGO", &ReturnLineRow::paid),
     NumberColumn("VRACRESCIMO", &ReturnLineRow::surcharge),
     NumberColumn("VRDESCONTO", &ReturnLineRow::discount),
     NumberColumn("VRTXCART", &ReturnLineRow::notaryFee),
     NumberColumn("VRDBDUPLICATA", &ReturnLineRow::discountedDebit),
     NumberColumn("VRAJDESCDUPL", &ReturnLineRow::discountedAdjustment),
     TextColumn("CDCARTEIRA", 3, &ReturnLineRow::portfolio),
     TextColumn("IDCREDBANC", 2, &ReturnLineRow::credit),
     TextColumn("IDNOVACART", 3, &ReturnLineRow::newPortfolio),
     TextColumn("IDPROTESTREC", 1, &ReturnLineRow::protest)}};

// ERRCNABBOLR: an occurrence of a line.
struct OccurrenceRow {
    // The same three values as in the line's own row, which tie the occurrence to it.
    std::string company, returnNumber, line;
    // Counts from 1 within a line. GetErrCNAB sorts by return, line and this number, so it keeps
    // the order in which the check listed the occurrences.
    std::int64_t sequence = 0;
    std::string branch, boleto;
    // The bank here is the one of the return's header, not the one named in the line.
    std::string bank, code, text;
    std::string origin;  // "B": the bank's
};
// GetErrCNAB reads code, text, branch, boleto and bank back from these columns, so a text over 200
// characters reaches the screen cut.
inline const Table<OccurrenceRow> kOccurrenceTable{
    "ERRCNABBOLR",
    {TextColumn("CDEMPRESA", 2, &OccurrenceRow::company),
     TextColumn("NRCNABREC", 10, &OccurrenceRow::returnNumber),
     TextColumn("CDLINHA", 10, &OccurrenceRow::line),
     NumberColumn("NRSEQERRO", &OccurrenceRow::sequence),
     TextColumn("CDFILIAL", 4, &OccurrenceRow::branch),
     TextColumn("NRLANBOLREC", 10, &OccurrenceRow::boleto),
     TextColumn("CDBANCO", 3, &OccurrenceRow::bank),
     TextColumn("CDERCNABBOLR", 10, &OccurrenceRow::code),
     TextColumn("DSERRCNABR", 200, &OccurrenceRow::text),
     TextColumn("ORIGEM", 1, &OccurrenceRow::origin)}};

// BAIXAREC: the settlement of a boleto.
struct SettlementRow {
    // Numbers are counted per importing branch, so both values are needed to identify a
    // settlement.
    std::string settlementBranch, settlementNumber;  // CDFILIBAIREC, NRBAIXAREC
    // The boleto's own branch, which may differ from settlementBranch.
    std::string branch, boleto;
    std::string company;
    // Chosen by SettlementTypeOf from the boleto and the company's parameters. GetBoletos shows
    // this type in preference to the boleto's own.
    std::string settlementType;
    std::string settlementDate;  // DTBAIXAREC
    std::string entryStamp;      // DTLANCAMENTO
    std::int64_t amount = 0, surcharge = 0, discount = 0, notaryFee = 0;
    std::string account;
    // GetBoletos joins on this together with company and boleto, so it shows a settlement only
    // under the return that made it.
    std::string returnNumber;
    std::string operatorCode;
    // One text for the whole import, made from the catalogue's "Msg_Baixa" and the return's
    // number.
    std::string history;
};
inline const Table<SettlementRow> kSettlementTable{
    "BAIXAREC",
    {TextColumn("CDFILIBAIREC", 4, &SettlementRow::settlementBranch),
     TextColumn("NRBAIXAREC", 10, &SettlementRow::settlementNumber),
     TextColumn("CDFILIAL", 4, &SettlementRow::branch),
     TextColumn("NRLANBOLREC", 10, &SettlementRow::boleto),
     TextColumn("CDEMPRESA", 2, &SettlementRow::company),
     TextColumn("CDTPBAIXAREC", 2, &SettlementRow::settlementType),
     DateColumn("DTBAIXAREC", &SettlementRow::settlementDate),
     StampColumn("DTLANCAMENTO", &SettlementRow::entryStamp),
     NumberColumn("VRBAIXAREC", &SettlementRow::amount),
     NumberColumn("VRACRESCIMO", &SettlementRow::surcharge),
     NumberColumn("VRDESCONTO", &SettlementRow::discount),
     NumberColumn("VRTXCART", &SettlementRow::notaryFee),
     TextColumn("CDREDUCONT", 3, &SettlementRow::account),
     TextColumn("NRCNABREC", 10, &SettlementRow::returnNumber),
     TextColumn("CDOPERADOR", 12, &SettlementRow::operatorCode),
     TextColumn("DSOBSBAIXA", 200, &SettlementRow::history)}};

// AJUSBOLREC: an adjustment of a settled boleto.
struct AdjustmentRow {
    // Names the settled boleto, not the settlement: the row holds no settlement number.
    std::string branch, boleto;
    // A settled boleto gets one row for each adjustment that AdjustmentsOf yields, possibly none.
    std::string adjustmentType;  // CDTPAJUSREC
    std::int64_t amount = 0;
    // The payment date of the line, the same as the settlement's date.
    std::string date;
    std::string company, returnNumber;
    std::string history;
};
inline const Table<AdjustmentRow> kAdjustmentTable{
    "AJUSBOLREC",
    {TextColumn("CDFILIAL", 4, &AdjustmentRow::branch),
     TextColumn("NRLANBOLREC", 10, &AdjustmentRow::boleto),
     TextColumn("CDTPAJUSREC", 4, &AdjustmentRow::adjustmentType),
     NumberColumn("VRAJUSREC", &AdjustmentRow::amount),
     DateColumn("DTAJUSREC", &AdjustmentRow::date),
     TextColumn("CDEMPRESA", 2, &AdjustmentRow::company),
     TextColumn("NRCNABREC", 10, &AdjustmentRow::returnNumber),
     TextColumn("DSOBSAJUS", 200, &AdjustmentRow::history)}};

// BOLCARTORIO: a notary record of the return.
struct NotaryRow {
    std::string company, returnNumber;
    // Runs through the whole return, not per boleto, and counts only the records that are stored.
    std::int64_t sequence = 0;
    // Taken from the notary packet after normalizing; the boleto need not be in any line of the
    // return, but it must be one of the company's.
    std::string branch, boleto;
    std::string reason, movement, situation, ourNumber;
    // An amount that was null in the packet arrives here as 0.
    std::int64_t surcharge = 0, discountT = 0, discountU = 0;
};
inline const Table<NotaryRow> kNotaryTable{
    "BOLCARTORIO",
    {TextColumn("CDEMPRESA", 2, &NotaryRow::company),
     TextColumn("NRCNABREC", 10, &NotaryRow::returnNumber),
     NumberColumn("NRSEQCART", &NotaryRow::sequence), TextColumn("CDFILIAL", 4, &NotaryRow::branch),
     TextColumn("NRLANBOLREC", 10, &NotaryRow::boleto),
     TextColumn("MTOCORRENCIA", 2, &NotaryRow::reason),
     TextColumn("IDMOVIMENTO", 2, &NotaryRow::movement),
     TextColumn("IDSITUCNABR", 2, &NotaryRow::situation),
     TextColumn("CDNOSSONUM", 10, &NotaryRow::ourNumber),
     NumberColumn("VRACRESCIMO", &NotaryRow::surcharge),
     NumberColumn("VRDESCONTOT", &NotaryRow::discountT),
     NumberColumn("VRDESCONTOU", &NotaryRow::discountU)}};

}  // namespace retorno_server::methods
