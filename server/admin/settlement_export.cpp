/*
 * Collects what the returns of one company settled and writes it as CSV or JSON. ExportSettlements
 * reads settlements and adjustments with two queries into one list of SettlementEntry, then sorts
 * it so that each boleto's entries stand together. Both writers turn an entry into cells through
 * Cells and take the names from kColumns, so the two formats carry the same columns.
 */
#include "server/admin/settlement_export.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <tuple>

#include "server/admin/load_values.h"
#include "server/methods/boleto_match.h"
#include "services/util/cents.h"

namespace retorno_server::admin {
namespace {

// "YYYY-MM-DD" of the day after.
std::string DayAfter(const std::string& date) {
    using namespace std::chrono;
    // The parts are cut at fixed positions, so the text must have the full "YYYY-MM-DD" form;
    // std::stoi throws on a part that does not start with a number.
    const year_month_day day{year{std::stoi(date.substr(0, 4))},
                             month{static_cast<unsigned>(std::stoi(date.substr(5, 2)))},
                             std::chrono::day{static_cast<unsigned>(std::stoi(date.substr(8, 2)))}};
    // Going through sys_days carries over months, years and leap days: 2024-02-28 gives
    // 2024-02-29, and 2023-12-31 gives 2024-01-01.
    const year_month_day next{sys_days{day} + days{1}};
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(next.year()),
                  static_cast<unsigned>(next.month()), static_cast<unsigned>(next.day()));
    return text;
}

// Paired by position with the list in Cells: a column added, removed or moved here needs the same
// change there, or values land under the wrong name.
const char* const kColumns[] = {
    "LANCAMENTO",  "CDEMPRESA",   "NRCNABREC", "DTCNABREC",    "CDFILIAL",   "NRLANBOLREC",
    "NRDOCUREC",   "CDNOSNUMREC", "CDCLIENTE", "CDFILIBAIREC", "NRBAIXAREC", "CDTPBAIXAREC",
    "CDTPAJUSREC", "IDTPAJUSREC", "DATA",      "VALOR",        "CDREDUCONT"};

std::vector<std::string> Cells(const SettlementEntry& e) {
    return {e.kind,
            e.company,
            e.returnNumber,
            e.returnStamp,
            e.branch,
            e.boleto,
            e.document,
            e.ourNumber,
            e.customer,
            e.settlementBranch,
            e.settlementNumber,
            e.settlementType,
            e.adjustmentType,
            e.adjustmentNature,
            e.date,
            svc::FormatCents(e.amount, svc::TCentsText::File),
            e.account};
}

// A cell is quoted only when it holds a separator, a quote or a line break, and inner quotes are
// doubled: a;b becomes "a;b", and 5" becomes "5""".
std::string CsvCell(const std::string& text) {
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Anything other than "BAIXA" and "AJUSTE" ranks last, which here means "CARTORIO".
int KindOrder(const std::string& kind) {
    return kind == "BAIXA" ? 0 : kind == "AJUSTE" ? 1 : 2;
}

// What a settlement and an adjustment both give: the return and the boleto, and the
// settlement (the adjustment's, when it has one) in columns 0 to 8.
SettlementEntry Common(svc::db::Statement& row, const std::string& company) {
    // Both queries must keep their first nine columns in this order. The company is passed in
    // because the queries filter on it and do not select it.
    SettlementEntry e;
    e.company = company;
    e.returnStamp = row.Text(0);
    e.returnNumber = row.Text(1);
    e.branch = row.Text(2);
    e.boleto = row.Text(3);
    e.document = row.Text(4);
    e.ourNumber = row.Text(5);
    e.customer = row.Text(6);
    e.settlementBranch = row.Text(7);
    e.settlementNumber = row.Text(8);
    return e;
}

void AddSettlements(svc::db::Connection& db, const std::string& company, const std::string& from,
                    const std::string& until, std::vector<SettlementEntry>& entries) {
    auto settlements = db.Prepare(
        "SELECT r.DTCNABREC, x.NRCNABREC, x.CDFILIAL, x.NRLANBOLREC, b.NRDOCUREC, "
        "b.CDNOSNUMREC, b.CDCLIENTE, x.CDFILIBAIREC, x.NRBAIXAREC, x.CDTPBAIXAREC, "
        "x.DTBAIXAREC, x.VRBAIXAREC, x.CDREDUCONT FROM BAIXAREC x JOIN CNABREC r ON "
        "r.CDEMPRESA = x.CDEMPRESA AND r.NRCNABREC = x.NRCNABREC JOIN BOLETOREC b ON "
        "b.CDFILIAL = x.CDFILIAL AND b.NRLANBOLREC = x.NRLANBOLREC WHERE x.CDEMPRESA = $1 AND "
        "r.DTCNABREC >= $2 AND r.DTCNABREC < $3");
    // The range is half open: from is included, until is not.
    settlements->BindAll({company, from, until});
    while (settlements->Step()) {
        SettlementEntry e = Common(*settlements, company);
        // The adjustment fields stay empty on a settlement.
        e.kind = "BAIXA";
        e.settlementType = settlements->Text(9);
        e.date = settlements->Text(10);
        e.amount = settlements->Int(11);
        e.account = settlements->Text(12);
        entries.push_back(std::move(e));
    }
}

void AddAdjustments(svc::db::Connection& db, const std::string& company, const std::string& from,
                    const std::string& until, std::vector<SettlementEntry>& entries) {
    // The notary fee is the adjustment of the company's notary fee type.
    auto adjustments = db.Prepare(
        "SELECT r.DTCNABREC, a.NRCNABREC, a.CDFILIAL, a.NRLANBOLREC, b.NRDOCUREC, "
        "b.CDNOSNUMREC, b.CDCLIENTE, x.CDFILIBAIREC, x.NRBAIXAREC, a.CDTPAJUSREC, "
        "t.IDTPAJUSREC, a.DTAJUSREC, a.VRAJUSREC, COALESCE(x.CDREDUCONT, b.CDREDUCONT), CASE "
        "WHEN a.CDTPAJUSREC = p.CDAJTXCARTCNAB THEN 1 ELSE 0 END FROM AJUSBOLREC a JOIN CNABREC "
        "r ON r.CDEMPRESA = a.CDEMPRESA AND r.NRCNABREC = a.NRCNABREC JOIN BOLETOREC b ON "
        "b.CDFILIAL = a.CDFILIAL AND b.NRLANBOLREC = a.NRLANBOLREC JOIN TIPOAJUSREC t ON "
        "t.CDTPAJUSREC = a.CDTPAJUSREC LEFT JOIN BAIXAREC x ON x.CDFILIAL = a.CDFILIAL AND "
        "x.NRLANBOLREC = a.NRLANBOLREC AND x.CDEMPRESA = a.CDEMPRESA AND x.NRCNABREC = "
        "a.NRCNABREC LEFT JOIN PARAMREC p ON p.CDEMPRESA = a.CDEMPRESA WHERE a.CDEMPRESA = $1 "
        "AND r.DTCNABREC >= $2 AND r.DTCNABREC < $3");
    // BAIXAREC and PARAMREC are LEFT JOINs so that an adjustment without a settlement in the same
    // return, or of a company without parameters, is still exported. Without a settlement, the
    // account falls back to the boleto's.
    adjustments->BindAll({company, from, until});
    while (adjustments->Step()) {
        SettlementEntry e = Common(*adjustments, company);
        // Column 14 is the CASE of the query. With no notary fee type set, the comparison with
        // NULL is not true, so the CASE gives 0 and the entry is an "AJUSTE".
        e.kind = adjustments->Int(14) ? "CARTORIO" : "AJUSTE";
        e.adjustmentType = adjustments->Text(9);
        e.adjustmentNature = adjustments->Text(10);
        e.date = adjustments->Text(11);
        e.amount = adjustments->Int(12);
        e.account = adjustments->Text(13);
        entries.push_back(std::move(e));
    }
}

// By return and boleto; a boleto's settlement before its adjustments.
void SortEntries(std::vector<SettlementEntry>& entries) {
    std::sort(entries.begin(), entries.end(),
              [](const SettlementEntry& a, const SettlementEntry& b) {
                  const auto key = [](const SettlementEntry& e) {
                      return std::tie(e.returnStamp, e.returnNumber, e.branch, e.boleto);
                  };
                  // The kind is compared only within one boleto of one return, so a boleto with a
                  // settlement, a notary fee and an adjustment comes out as BAIXA, AJUSTE,
                  // CARTORIO.
                  if (key(a) != key(b)) return key(a) < key(b);
                  if (KindOrder(a.kind) != KindOrder(b.kind))
                      return KindOrder(a.kind) < KindOrder(b.kind);
                  return a.adjustmentType < b.adjustmentType;
              });
}

}  // namespace

std::vector<SettlementEntry> ExportSettlements(svc::db::Connection& db, const ExportRange& range) {
    const std::string company = methods::NormalizeCode(range.company, 2);
    if (db.QueryInt("SELECT COUNT(*) FROM EMPRESA WHERE CDEMPRESA = $1", {company}).value_or(0) ==
        0)
        throw std::runtime_error("empresa " + company + " não cadastrada");
    // The day after is the excluded end, so the whole last day counts whatever time a stamp
    // carries: to = 2024-01-31 gives until = 2024-02-01.
    const std::string until = range.to.empty() ? std::string("9999-12-31") : DayAfter(range.to);

    std::vector<SettlementEntry> entries;
    AddSettlements(db, company, range.from, until, entries);
    AddAdjustments(db, company, range.from, until, entries);
    // The list holds all settlements followed by all adjustments until this interleaves them by
    // boleto.
    SortEntries(entries);
    return entries;
}

// The header line is written even when there are no entries.
void WriteSettlementsCsv(std::ostream& out, const std::vector<SettlementEntry>& entries) {
    bool first = true;
    for (const char* column : kColumns) {
        out << (first ? "" : ";") << column;
        first = false;
    }
    out << "\r\n";
    for (const SettlementEntry& e : entries) {
        first = true;
        for (const std::string& cell : Cells(e)) {
            out << (first ? "" : ";") << CsvCell(cell);
            first = false;
        }
        out << "\r\n";
    }
}

nlohmann::json SettlementsJson(const std::vector<SettlementEntry>& entries) {
    // Made an array explicitly: with no entries the result is [], where a default json value would
    // be null.
    nlohmann::json out = nlohmann::json::array();
    for (const SettlementEntry& e : entries) {
        const std::vector<std::string> cells = Cells(e);
        nlohmann::json row = nlohmann::json::object();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // The number is taken from the cents, not from the text cell: 123456 gives 1234.56.
            if (std::string_view(kColumns[i]) == "VALOR")
                row[kColumns[i]] = static_cast<double>(e.amount) / 100.0;
            else
                row[kColumns[i]] = cells[i];
        }
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace retorno_server::admin
