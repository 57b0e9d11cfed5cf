/*
 * Loads one CSV file in stages: text and header, then cells and keys, then a comparison with the
 * database, and last the writes. The first stage stops at its own findings; the later ones go on
 * collecting, so one run reports cell errors and database refusals together. Writing starts only
 * when the shared findings list is empty.
 */
#include "server/admin/receivables_loader.h"

#include <algorithm>

#include "server/admin/csv_text.h"
#include "server/admin/file_rows.h"
#include "server/admin/load_plans.h"
#include "services/util/datetime.h"

namespace retorno_server::admin {

LoadReport LoadFile(svc::db::Connection& db, const FileLayout& layout, std::string_view bytes,
                    const LoadOptions& options) {
    LoadReport report;
    const std::string text = ToUtf8(bytes);
    const CsvText csv = SplitCsv(text, report.findings);
    if (!report.findings.empty()) return report;
    FileRows file(layout, report.findings);
    if (!file.ReadHeader(csv.header)) return report;
    if (csv.records.empty()) {
        report.findings.push_back({csv.header.line + 1, 0, {}, Problem::NoRows, {}});
        return report;
    }
    file.ReadRows(csv.records);
    file.CheckKeys();
    report.rows = csv.records.size();

    // The checks read what the writes rely on: both in one transaction, and loads one at
    // a time (SQLite: the write lock taken by Begin).
    svc::db::Transaction tx(db);
    // PostgreSQL releases this lock by itself when the transaction ends, also on the early return
    // below.
    if (db.GetDialect() == svc::db::Dialect::PostgreSQL)
        db.ExecuteScript("SELECT pg_advisory_xact_lock(7340201)");
    std::vector<PlannedTable> plan = PlanLoad(
        db, file, layout.kind,
        options.today.empty() ? svc::SysUtils::DateToIso(svc::SysUtils::Date()) : options.today);
    // Every table is compared before any is written, so a refusal in the last one still stops the
    // first.
    for (PlannedTable& p : plan) {
        for (const Refusal& r : p.table.Compare(db)) {
            FileRow row;
            row.line = r.line;
            if (p.refusal == Problem::LockedBoleto)
                file.Report(row, r.column, Problem::LockedBoleto);
            else
                file.Report(row, p.reportColumn, p.refusal,
                            {p.what + " " + r.key, r.column, r.value});
        }
    }
    if (!report.findings.empty()) {
        std::stable_sort(report.findings.begin(), report.findings.end(),
                         [](const LoadFinding& a, const LoadFinding& b) {
                             return a.line != b.line ? a.line < b.line : a.column < b.column;
                         });
        return report;
    }
    for (PlannedTable& p : plan) {
        const WriteCounts counts = p.table.Write(db);
        // Only main tables count in the report; rows written to the others are left out.
        if (!p.main) continue;
        report.inserted = counts.inserted;
        report.changed = counts.changed;
        report.same = counts.same;
    }
    tx.Commit();
    return report;
}

}  // namespace retorno_server::admin
