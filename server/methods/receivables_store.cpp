#include "server/methods/receivables_store.h"

#include <map>

#include <nlohmann/json.hpp>

#include "server/methods/json_sets.h"

namespace retorno_server::methods {

using svc::db::Dialect;

namespace {

const char* kBoletoColumns =
    "b.CDFILIAL, b.NRLANBOLREC, b.CDEMPRESA, b.CDCLIENTE, c.NMRAZSOCCLIE, b.CDNOSNUMREC, "
    "b.VRFINALBREC, b.CDREDUCONT, b.CDTPBAIXAREC, b.IDSITUCNABR, b.NRCNABREC, "
    "b.NRREMCNABREC, b.IDBOLETODESC, b.CDCARTCOBBOL, b.IDCARTCOBREC, b.CDDIAPROTBOL, "
    "CASE WHEN EXISTS (SELECT 1 FROM BAIXAREC x WHERE x.CDFILIAL = b.CDFILIAL AND "
    "x.NRLANBOLREC = b.NRLANBOLREC) THEN 1 ELSE 0 END";

std::string KeysJson(const std::vector<BoletoKey>& keys) {
    nlohmann::json array = nlohmann::json::array();
    for (const BoletoKey& key : keys) array.push_back({{"f", key.branch}, {"n", key.number}});
    return array.dump();
}

std::string Lock(Dialect dialect, bool lock) {
    return lock && dialect == Dialect::PostgreSQL ? " FOR UPDATE OF b" : "";
}

}  // namespace

std::vector<Boleto> ReceivablesStore::ReadBoletos(svc::db::Statement& statement) {
    std::vector<Boleto> boletos;
    while (statement.Step()) {
        Boleto b;
        b.branch = statement.Text(0);
        b.number = statement.Text(1);
        b.company = statement.Text(2);
        b.customer = statement.Text(3);
        b.customerName = statement.Text(4);
        b.ourNumber = statement.Text(5);
        b.value = statement.Int(6);
        b.account = statement.Text(7);
        b.settlementType = statement.Text(8);
        b.situation = statement.Text(9);
        b.returnNumber = statement.Text(10);
        b.sentWithRemittance = !statement.IsNull(11);
        b.discounted = statement.Text(12) == "S";
        b.portfolio = statement.Text(13);
        b.portfolioKind = statement.Text(14);
        b.protestDays = statement.Text(15);
        b.settled = statement.Int(16) != 0;
        boletos.push_back(std::move(b));
    }
    return boletos;
}

void ReceivablesStore::AddAdjustments(std::vector<Boleto>& boletos) {
    if (boletos.empty()) return;
    std::vector<BoletoKey> keys;
    std::map<std::pair<std::string, std::string>, Boleto*> byKey;
    for (Boleto& b : boletos) {
        keys.push_back({b.branch, b.number});
        byKey[{b.branch, b.number}] = &b;
    }
    auto statement = db_.Prepare("SELECT a.CDFILIAL, a.NRLANBOLREC, a.CDTPAJUSREC FROM " +
                                 JsonRows(Dialect(), 1, "k", {{"f", "text"}, {"n", "text"}}) +
                                 " JOIN AJUSBOLREC a ON a.CDFILIAL = k.f AND a.NRLANBOLREC = k.n");
    statement->Bind(1, KeysJson(keys));
    while (statement->Step()) {
        auto it = byKey.find({statement->Text(0), statement->Text(1)});
        if (it != byKey.end()) it->second->adjustmentTypes.push_back(statement->Text(2));
    }
}

std::vector<Boleto> ReceivablesStore::BoletosByKey(const std::vector<BoletoKey>& keys, bool lock) {
    if (keys.empty()) return {};
    auto statement = db_.Prepare(std::string("SELECT ") + kBoletoColumns + " FROM " +
                                 JsonRows(Dialect(), 1, "k", {{"f", "text"}, {"n", "text"}}) +
                                 " JOIN BOLETOREC b ON b.CDFILIAL = k.f AND b.NRLANBOLREC = k.n"
                                 " JOIN CLIENTE c ON c.CDCLIENTE = b.CDCLIENTE"
                                 " ORDER BY b.CDFILIAL, b.NRLANBOLREC" +
                                 Lock(Dialect(), lock));
    statement->Bind(1, KeysJson(keys));
    std::vector<Boleto> boletos = ReadBoletos(*statement);
    AddAdjustments(boletos);
    return boletos;
}

std::vector<Boleto> ReceivablesStore::BoletosByOurNumber(const std::string& company,
                                                         const std::vector<std::string>& ourNumbers,
                                                         bool lock) {
    if (ourNumbers.empty()) return {};
    auto statement = db_.Prepare(std::string("SELECT ") + kBoletoColumns +
                                 " FROM BOLETOREC b JOIN CLIENTE c ON c.CDCLIENTE = b.CDCLIENTE"
                                 " WHERE b.CDEMPRESA = $1 AND LTRIM(b.CDNOSNUMREC, '0') IN " +
                                 JsonTexts(Dialect(), 2) + " ORDER BY b.CDFILIAL, b.NRLANBOLREC" +
                                 Lock(Dialect(), lock));
    statement->Bind(1, company);
    statement->Bind(2, nlohmann::json(ourNumbers).dump());
    std::vector<Boleto> boletos = ReadBoletos(*statement);
    AddAdjustments(boletos);
    return boletos;
}

Parameters ReceivablesStore::ParametersOf(const std::string& company) {
    auto statement = db_.Prepare(
        "SELECT CDAJACREREC, CDAJDESCREC, CDTPBXRBDES, CDAJDESCBDES, CDTPDEBIBDES, "
        "CDAJTXCARTCNAB FROM PARAMREC WHERE CDEMPRESA = $1");
    statement->Bind(1, company);
    Parameters p;
    if (statement->Step()) {
        p.surchargeType = statement->Text(0);
        p.discountType = statement->Text(1);
        p.discountedSettlement = statement->Text(2);
        p.discountedDiscountType = statement->Text(3);
        p.discountedDebitType = statement->Text(4);
        p.notaryFeeType = statement->Text(5);
    }
    return p;
}

std::vector<Account> ReceivablesStore::AccountsAt(const std::string& company,
                                                  const std::string& bank) {
    auto statement = db_.Prepare(
        "SELECT CDREDUCONT, CDBANCO, CDAGENCIA, CDCONTCORR, IDTIPOCONT FROM CONTCORR "
        "WHERE CDBANCO = $1 AND (CDEMPRESA = $2 OR CDEMPRESA IS NULL) ORDER BY CDREDUCONT");
    statement->BindAll({bank, company});
    std::vector<Account> accounts;
    while (statement->Step())
        accounts.push_back({statement->Text(0), statement->Text(1), statement->Text(2),
                            statement->Text(3), statement->Text(4)});
    return accounts;
}

std::optional<BankRow> ReceivablesStore::Bank(const std::string& code) {
    auto statement = db_.Prepare(
        "SELECT CDBANCO, NMBANCO, CDBANCCNAB, CDBANCOCONV FROM BANCO WHERE CDBANCO = $1");
    statement->Bind(1, code);
    if (!statement->Step()) return std::nullopt;
    return BankRow{statement->Text(0), statement->Text(1), statement->Text(2), statement->Text(3)};
}

std::optional<BranchRow> ReceivablesStore::Branch(const std::string& code) {
    auto statement =
        db_.Prepare("SELECT CDFILIAL, CDEMPRESA, DTPROCFILI FROM FILIAL WHERE CDFILIAL = $1");
    statement->Bind(1, code);
    if (!statement->Step()) return std::nullopt;
    return BranchRow{statement->Text(0), statement->Text(1), statement->Text(2).substr(0, 10)};
}

bool ReceivablesStore::CompanyExists(const std::string& code) {
    return db_.QueryInt("SELECT COUNT(*) FROM EMPRESA WHERE CDEMPRESA = $1", {code}).value_or(0) >
           0;
}

OccurrenceBook ReceivablesStore::OccurrencesOf(const std::string& layoutCode) {
    auto statement = db_.Prepare(
        "SELECT IDTIPOOCOR, CDMOVIMENTO, CDOCORCNAB, DSOCORCNAB FROM OCORCNABBANC "
        "WHERE CDBANCCNAB = $1");
    statement->Bind(1, layoutCode);
    OccurrenceBook book;
    while (statement->Step()) {
        if (statement->Text(0) == "O")
            book.AddOccurrence(statement->Text(2), statement->Text(3));
        else
            book.AddReason(statement->Text(1), statement->Text(2), statement->Text(3));
    }
    return book;
}

std::optional<std::string> ReceivablesStore::ReturnWithContent(const std::string& company,
                                                               const std::string& contentHash) {
    return db_.QueryText(
        "SELECT MIN(NRCNABREC) FROM CNABREC WHERE CDEMPRESA = $1 AND HSARQCNABREC = $2",
        {company, contentHash});
}

}  // namespace retorno_server::methods
