/*
 * Turns the lines of a loaded file into rows for one or more database tables, without writing
 * them. PlanLoad picks the planner for the kind; kinds that name rows of other tables look those
 * up first through References, then TableColumns fixes which columns are written and pairs them
 * with cells or derived values. The planners share the FileRows object: findings are reported to
 * it, and a line whose ok flag is off is skipped. The order of the returned tables is the order of
 * writing, so a table that others depend on goes first.
 */
#include "server/admin/load_plans.h"

#include <string_view>
#include <unordered_map>

namespace retorno_server::admin {
namespace {

using svc::db::Param;

// What a file's lines name in the database must be there.
class References {
  public:
    // Keeps references to both, so neither may be destroyed while this object is in use.
    References(svc::db::Connection& db, FileRows& file) : db_(db), file_(file) {}

    // Rows of the table by the column's values (the other columns asked for); reports a
    // value the table lacks.
    std::unordered_map<std::string, std::vector<std::string>> Check(
        const char* column, const char* table, const char* key,
        const std::vector<std::string>& other, const char* what, const char* ending) {
        auto found = RowsByKey(db_, table, key, other, file_.Values(column));
        for (FileRow& row : file_.Rows()) {
            if (!row.ok) continue;
            const std::string value = file_.Text(row, column);
            // An empty cell names nothing and passes here; whether it may be empty is for the
            // layout to say.
            if (!value.empty() && !found.count(value))
                file_.Report(row, column, Problem::UnknownReference, {what, value, ending});
        }
        // Callers index the vector in the order of other: with {"CDEMPRESA", "CDBANCO"} the
        // company is at 0 and the bank at 1.
        return found;
    }

  private:
    svc::db::Connection& db_;
    FileRows& file_;
};

// The columns a table gets from the file: those of the header, in the layout's order.
class TableColumns {
  public:
    explicit TableColumns(const FileRows& file) : file_(file) {}
    TableColumns& Column(const char* name, SqlType type = SqlType::Text) {
        columns_.push_back({name, type, ColumnUse::Normal});
        names_.push_back(name);
        return *this;
    }
    // Written when the file has the column.
    TableColumns& IfInFile(const char* name, SqlType type = SqlType::Text) {
        // Leaving the column out, rather than writing null, keeps what the database already holds
        // for it when a row is updated.
        if (file_.Has(name)) Column(name, type);
        return *this;
    }
    // Always written, from the row or derived.
    TableColumns& Derived(const char* name, SqlType type, ColumnUse use) {
        columns_.push_back({name, type, use});
        names_.push_back("");
        return *this;
    }
    std::vector<WriteColumn> Columns() const { return columns_; }
    // The row's values: the file's cells, and the derived values in their order.
    std::vector<Param> Values(const FileRow& row, const std::vector<Param>& derived = {}) const {
        std::vector<Param> values;
        values.reserve(columns_.size());
        std::size_t next = 0;
        // Cells are read by name, while derived values are taken in turn, so the caller must pass
        // them in the order of the Derived calls. Too few make at() throw out_of_range. With
        // columns A, a derived one and B, and derived values {x}, the row is A's cell, x, B's
        // cell.
        for (const std::string& name : names_)
            values.push_back(name.empty() ? derived.at(next++) : file_.Get(row, name.c_str()));
        return values;
    }

  private:
    const FileRows& file_;
    std::vector<WriteColumn> columns_;
    // Runs parallel to columns_: both grow by one entry per column, so value i of Values belongs
    // to column i of Columns. An empty name marks a derived column.
    std::vector<std::string> names_;
};

// A table whose lines all become rows of one table, keyed by the layout's key.
PlannedTable Simple(FileRows& file, const char* table, TableColumns columns, std::size_t keys) {
    // The columns must hold no Derived entry: Values is called below without derived values, and
    // its at() would throw on the first line.
    PlannedTable plan{KeyedTable(table, columns.Columns(), keys, OnExisting::Update), true};
    for (const FileRow& row : file.Rows())
        if (row.ok) plan.table.Add(row.line, columns.Values(row));
    return plan;
}

std::vector<PlannedTable> PlanCompanies(svc::db::Connection& db, FileRows& file) {
    // The company's parameters: one settlement type, the others adjustment types.
    static const char* const kParameters[] = {"CDAJACREREC",  "CDAJDESCREC",  "CDTPBXRBDES",
                                              "CDAJDESCBDES", "CDTPDEBIBDES", "CDAJTXCARTCNAB"};
    References refs(db, file);
    bool parameters = false;
    for (const char* column : kParameters) {
        if (!file.Has(column)) continue;
        parameters = true;
        // Compared through string_view because == on two char pointers would compare addresses,
        // not letters.
        if (std::string_view(column) == "CDTPBXRBDES")
            refs.Check(column, "TIPOBAIXAREC", "CDTPBAIXAREC", {}, "tipo de baixa", "o");
        else
            refs.Check(column, "TIPOAJUSREC", "CDTPAJUSREC", {}, "tipo de ajuste", "o");
    }

    std::vector<PlannedTable> plan;
    // The chained calls return a reference to the temporary TableColumns, so std::move lets Simple
    // take its contents; the temporary lives until the full statement ends.
    plan.push_back(Simple(
        file, "EMPRESA",
        std::move(
            TableColumns(file).Column("CDEMPRESA").Column("NMEMPRESA").IfInFile("NRINSJUREMPR")),
        1));
    // One parameter column in the header is enough to plan PARAMREC; with none, the company's
    // parameters are left alone.
    if (parameters) {
        TableColumns columns(file);
        columns.Column("CDEMPRESA");
        for (const char* column : kParameters) columns.IfInFile(column);
        PlannedTable parameterTable = Simple(file, "PARAMREC", columns, 1);
        parameterTable.main = false;
        plan.push_back(std::move(parameterTable));
    }
    return plan;
}

std::vector<PlannedTable> PlanBranches(svc::db::Connection& db, FileRows& file,
                                       const std::string& today) {
    References(db, file).Check("CDEMPRESA", "EMPRESA", "CDEMPRESA", {}, "empresa", "a");
    TableColumns columns(file);
    columns.Column("CDFILIAL").Column("CDEMPRESA").Column("NMFILIAL");
    const bool date = file.Has("DTPROCFILI");
    // A branch's processing date moves on with its work: only the file that names it sets it.
    columns.Derived("DTPROCFILI", SqlType::Date, date ? ColumnUse::Normal : ColumnUse::InsertOnly);
    std::vector<PlannedTable> plan;
    plan.push_back({KeyedTable("FILIAL", columns.Columns(), 1, OnExisting::Update), true});
    for (const FileRow& row : file.Rows()) {
        if (!row.ok) continue;
        const std::string given = date ? file.Text(row, "DTPROCFILI") : std::string();
        // A missing column and an empty cell both give today, so the date is never blank. With
        // today 2024-05-10, an empty cell yields 2024-05-10 and a cell of 2024-05-02 stays as it
        // is.
        plan.back().table.Add(row.line, columns.Values(row, {given.empty() ? today : given}));
    }
    return plan;
}

std::vector<PlannedTable> PlanBanks(FileRows& file) {
    TableColumns columns(file);
    columns.Column("CDBANCO").Column("NMBANCO");
    const bool cnab = file.Has("CDBANCCNAB");
    // The CNAB code of a bank is its own code unless told otherwise.
    columns.Derived("CDBANCCNAB", SqlType::Text, cnab ? ColumnUse::Normal : ColumnUse::InsertOnly);
    columns.IfInFile("CDBANCOCONV");
    std::vector<PlannedTable> plan;
    plan.push_back({KeyedTable("BANCO", columns.Columns(), 1, OnExisting::Update), true});
    for (const FileRow& row : file.Rows()) {
        if (!row.ok) continue;
        const std::string given = cnab ? file.Text(row, "CDBANCCNAB") : std::string();
        plan.back().table.Add(
            row.line,
            columns.Values(row, {given.empty() ? file.Get(row, "CDBANCO") : Param(given)}));
    }
    return plan;
}

std::vector<PlannedTable> PlanBankTexts(FileRows& file) {
    // CDMOVIMENTO is part of the key: '' (never null) for an occurrence and for a reason
    // that means the same under every occurrence.
    TableColumns columns(file);
    columns.Column("CDBANCCNAB").Column("IDTIPOOCOR");
    columns.Derived("CDMOVIMENTO", SqlType::Text, ColumnUse::Normal);
    columns.Column("CDOCORCNAB").Column("DSOCORCNAB");
    std::vector<PlannedTable> plan;
    plan.push_back({KeyedTable("OCORCNABBANC", columns.Columns(), 4, OnExisting::Update), true});
    for (FileRow& row : file.Rows()) {
        if (!row.ok) continue;
        // Text yields a string, so an empty cell goes into the key as '' and not as null; in SQL a
        // null key column would not compare equal to itself.
        const std::string movement = file.Text(row, "CDMOVIMENTO");
        if (file.Text(row, "IDTIPOOCOR") == "O" && !movement.empty()) {
            file.Report(row, "CDMOVIMENTO", Problem::OccurrenceOfOccurrence);
            continue;
        }
        plan.back().table.Add(row.line, columns.Values(row, {movement}));
    }
    return plan;
}

std::vector<PlannedTable> PlanAccounts(svc::db::Connection& db, FileRows& file) {
    References refs(db, file);
    refs.Check("CDEMPRESA", "EMPRESA", "CDEMPRESA", {}, "empresa", "a");
    refs.Check("CDBANCO", "BANCO", "CDBANCO", {}, "banco", "o");

    TableColumns accounts(file);
    accounts.Column("CDREDUCONT")
        .Column("CDEMPRESA")
        .Column("CDBANCO")
        .Column("CDAGENCIA")
        .Column("CDCONTCORR");
    accounts.IfInFile("DSCONTCORR").IfInFile("CDPICTCONT").IfInFile("CDPICTAGEN");
    const bool kind = file.Has("IDTIPOCONT");
    accounts.Derived("IDTIPOCONT", SqlType::Text, kind ? ColumnUse::Normal : ColumnUse::InsertOnly);

    // The company's settings for the bank: the return layout variant, "PADRAO" unless the
    // file says; a file without the column leaves the settings there are alone.
    const bool pattern = file.Has("IDPADRCNABREC");
    TableColumns settings(file);
    settings.Derived("CDEMPRESA", SqlType::Text, ColumnUse::Normal)
        .Derived("CDBANCO", SqlType::Text, ColumnUse::Normal)
        .Derived("IDPADRCNABREC", SqlType::Text, ColumnUse::Normal);

    std::vector<PlannedTable> plan;
    plan.push_back({KeyedTable("CONTCORR", accounts.Columns(), 1, OnExisting::Update), true});
    // Several accounts of one company at one bank share a settings row, hence the key of two
    // columns. The loop below addresses the tables by index, so accounts must stay at 0 and
    // settings at 1.
    plan.push_back({KeyedTable("EMPRBANC", settings.Columns(), 2,
                               pattern ? OnExisting::Update : OnExisting::Keep),
                    false});
    for (FileRow& row : file.Rows()) {
        if (!row.ok) continue;
        plan[0].table.Add(row.line,
                          accounts.Values(row, {kind ? file.Get(row, "IDTIPOCONT")
                                                     : Param(std::string("Circulante"))}));
        const Param variant =
            pattern ? file.Get(row, "IDPADRCNABREC") : Param(std::string("PADRAO"));
        if (auto earlier = plan[1].table.Add(
                row.line, {file.Get(row, "CDEMPRESA"), file.Get(row, "CDBANCO"), variant}))
            file.Report(row, "IDPADRCNABREC", Problem::Conflict,
                        {"padrão de retorno da empresa " + file.Text(row, "CDEMPRESA") +
                             " no banco " + file.Text(row, "CDBANCO"),
                         std::to_string(*earlier)});
    }
    return plan;
}

// The boletos' columns: the file's, the company its branch belongs to and the situation.
TableColumns BoletoColumns(const FileRows& file, bool remittances) {
    TableColumns boletos(file);
    boletos.Column("CDFILIAL").Column("NRLANBOLREC");
    // The company comes from the branch, not from the file's cell, so it is the first derived
    // value; the situation further down is the second. PlanBoletos must supply them in that order.
    boletos.Derived("CDEMPRESA", SqlType::Text, ColumnUse::Normal);
    boletos.Column("CDCLIENTE").IfInFile("NRDOCUREC").IfInFile("CDNOSNUMREC");
    boletos.Column("DTEMISBOLREC", SqlType::Date).Column("DTVENBOLREC", SqlType::Date);
    boletos.Column("VRFINALBREC", SqlType::Int);
    boletos.IfInFile("CDREDUCONT").IfInFile("CDTPBAIXAREC").IfInFile("NRREMCNABREC");
    // Sent with a remittance ("10") or not ("00"); a boleto a return has touched is never
    // updated, so its situation stays the return's.
    boletos.Derived("IDSITUCNABR", SqlType::Text,
                    remittances ? ColumnUse::NotCompared : ColumnUse::InsertOnly);
    for (const char* c : {"IDBOLETODESC", "CDCARTCOBBOL", "IDCARTCOBREC", "CDDIAPROTBOL"})
        boletos.IfInFile(c);
    return boletos;
}

TableColumns RemittanceColumns(const FileRows& file) {
    TableColumns remittance(file);
    remittance.Derived("NRREMCNABREC", SqlType::Text, ColumnUse::Normal)
        .Derived("CDEMPRESA", SqlType::Text, ColumnUse::Normal)
        .Derived("CDBANCO", SqlType::Text, ColumnUse::Normal)
        .Derived("DTREMCNABREC", SqlType::Date, ColumnUse::InsertOnly);
    return remittance;
}

std::vector<PlannedTable> PlanBoletos(svc::db::Connection& db, FileRows& file) {
    References refs(db, file);
    auto branches = refs.Check("CDFILIAL", "FILIAL", "CDFILIAL", {"CDEMPRESA"}, "filial", "a");
    refs.Check("CDCLIENTE", "CLIENTE", "CDCLIENTE", {}, "cliente", "o");
    std::unordered_map<std::string, std::vector<std::string>> accounts;
    if (file.Has("CDREDUCONT"))
        accounts = refs.Check("CDREDUCONT", "CONTCORR", "CDREDUCONT", {"CDEMPRESA", "CDBANCO"},
                              "conta", "a");
    if (file.Has("CDTPBAIXAREC"))
        refs.Check("CDTPBAIXAREC", "TIPOBAIXAREC", "CDTPBAIXAREC", {}, "tipo de baixa", "o");

    const bool remittances = file.Has("NRREMCNABREC");
    const TableColumns boletos = BoletoColumns(file, remittances);
    const TableColumns remittance = RemittanceColumns(file);

    std::vector<PlannedTable> plan;
    // The remittances go in ahead of the boletos, so that a remittance is written before the
    // boletos that carry its number. One already registered with other data is refused, not
    // changed, and the refusal is shown at NRREMCNABREC.
    if (remittances)
        plan.push_back({KeyedTable("REMCNABREC", remittance.Columns(), 1, OnExisting::Refuse),
                        false, Problem::ChangedRegistered, "a remessa", "NRREMCNABREC"});
    // Here t stands for the boleto held in the database, and one true condition is enough to lock
    // it: NRCNABREC filled, a situation other than 00 or 10, or a row in BAIXAREC or AJUSBOLREC
    // for the same branch and boleto number. A boleto at 10 with none of the others can still be
    // updated by a file.
    plan.push_back({KeyedTable("BOLETOREC", boletos.Columns(), 2, OnExisting::RefuseWhenLocked,
                               "(t.NRCNABREC IS NOT NULL OR t.IDSITUCNABR NOT IN ('00', '10') OR "
                               "EXISTS (SELECT 1 FROM BAIXAREC x WHERE x.CDFILIAL = t.CDFILIAL "
                               "AND x.NRLANBOLREC = t.NRLANBOLREC) OR EXISTS (SELECT 1 FROM "
                               "AJUSBOLREC a WHERE a.CDFILIAL = t.CDFILIAL AND a.NRLANBOLREC = "
                               "t.NRLANBOLREC))"),
                    true});
    // Taken only after the last push_back: one more could reallocate the vector and leave this
    // reference and the pointer below dangling.
    KeyedTable& boletoTable = plan.back().table;
    KeyedTable* remittanceTable = remittances ? &plan.front().table : nullptr;

    for (FileRow& row : file.Rows()) {
        if (!row.ok) continue;
        // The lookup can miss for a code that Check has already reported, and end() must not be
        // dereferenced, so such a row is dropped here.
        const auto branch = branches.find(file.Text(row, "CDFILIAL"));
        if (branch == branches.end()) continue;
        const std::string company = branch->second[0];
        const std::string given = file.Text(row, "CDEMPRESA");
        // The company cell is optional and serves only as a cross-check: 02 on a branch of company
        // 01 gives a finding, a blank passes, and the branch's company is what goes into the row.
        if (!given.empty() && given != company)
            file.Report(row, "CDEMPRESA", Problem::OtherCompany,
                        {"a filial", file.Text(row, "CDFILIAL"), company, given});
        const std::string accountCode = file.Text(row, "CDREDUCONT");
        std::string bank;
        if (!accountCode.empty()) {
            const auto account = accounts.find(accountCode);
            if (account == accounts.end()) continue;
            if (account->second[0] != company)
                file.Report(row, "CDREDUCONT", Problem::OtherCompany,
                            {"a conta", accountCode, account->second[0], company});
            bank = account->second[1];
        }
        // Dates are YYYY-MM-DD text, so comparing characters compares days: 2024-03-09 sorts
        // before 2024-03-10. A boleto due on its issue date passes.
        if (file.Text(row, "DTVENBOLREC") < file.Text(row, "DTEMISBOLREC"))
            file.Report(row, "DTVENBOLREC", Problem::DueBeforeIssue,
                        {file.Text(row, "DTVENBOLREC"), file.Text(row, "DTEMISBOLREC")});
        const std::string number = file.Text(row, "NRREMCNABREC");
        // The bank is known only through the account, and a remittance row needs its bank, so a
        // number without an account cannot be placed.
        if (!number.empty() && bank.empty())
            file.Report(row, "NRREMCNABREC", Problem::NoAccountForRemittance);
        // A second look at the flag, after the checks of this pass, so that a line they refused
        // reaches neither table.
        if (!row.ok) continue;

        if (!number.empty()) {
            const std::string date =
                file.Has("DTREMCNABREC") ? file.Text(row, "DTREMCNABREC") : std::string();
            if (auto earlier = remittanceTable->Add(
                    row.line, {number, company, bank,
                               date.empty() ? file.Get(row, "DTEMISBOLREC") : Param(date)}))
                file.Report(row, "NRREMCNABREC", Problem::Conflict,
                            {"empresa e banco da remessa " + number, std::to_string(*earlier)});
        }
        boletoTable.Add(row.line,
                        boletos.Values(row, {company, std::string(number.empty() ? "00" : "10")}));
    }
    return plan;
}

}  // namespace

std::vector<PlannedTable> PlanLoad(svc::db::Connection& db, FileRows& file, LoadKind kind,
                                   const std::string& today) {
    switch (kind) {
        case LoadKind::Companies:
            return PlanCompanies(db, file);
        case LoadKind::Branches:
            return PlanBranches(db, file, today);
        case LoadKind::Banks:
            return PlanBanks(file);
        case LoadKind::BankTexts:
            return PlanBankTexts(file);
        case LoadKind::Accounts:
            return PlanAccounts(db, file);
        case LoadKind::Customers: {
            TableColumns columns(file);
            columns.Column("CDCLIENTE").IfInFile("NRINSJURCLIE").Column("NMRAZSOCCLIE");
            columns.IfInFile("NMFANTCLIE").IfInFile("IDTPIJURCLIE");
            std::vector<PlannedTable> plan;
            plan.push_back(Simple(file, "CLIENTE", columns, 1));
            return plan;
        }
        case LoadKind::SettlementTypes: {
            std::vector<PlannedTable> plan;
            plan.push_back(Simple(
                file, "TIPOBAIXAREC",
                std::move(TableColumns(file).Column("CDTPBAIXAREC").Column("NMTPBAIXAREC")), 1));
            return plan;
        }
        case LoadKind::AdjustmentTypes: {
            std::vector<PlannedTable> plan;
            plan.push_back(Simple(file, "TIPOAJUSREC",
                                  std::move(TableColumns(file)
                                                .Column("CDTPAJUSREC")
                                                .Column("NMTPAJUSREC")
                                                .Column("IDTPAJUSREC")),
                                  1));
            return plan;
        }
        case LoadKind::Boletos:
            return PlanBoletos(db, file);
    }
    // Reached only if kind holds a value without a case above: the plan is empty and names no
    // table to write.
    return {};
}

}  // namespace retorno_server::admin
