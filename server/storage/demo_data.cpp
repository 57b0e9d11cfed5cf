/*
 * Fills a database with a fixed demo set: companies, banks, accounts, operators, customers, types,
 * occurrence texts and boletos. LoadDemoData runs the Add functions in one transaction and in an
 * order that writes a row before the rows that name it, such as accounts before boletos. They
 * share one Loader, which reuses prepared statements. Codes are written out or computed again in
 * several functions, not passed between them, so account, remittance and type codes must be
 * changed together.
 */
#include "server/storage/demo_data.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "server/rpc/password.h"
#include "services/util/consiste.h"
#include "services/util/datetime.h"

namespace retorno_server::storage {
namespace {

using svc::db::Connection;
using svc::db::Param;

using svc::Consiste::ZeroPadded;

// cnab240 chooses the occurrence list AddOccurrences writes for the bank. A bank's position in
// kBanks matters too, since AccountCode derives the account code from it.
struct Bank {
    const char* code;
    const char* name;
    bool cnab240;
};

// Every bank of the dispatch table, by code.
const Bank kBanks[] = {
    {"001", "Banco do Brasil", true},
    {"004", "Banco do Nordeste", false},
    {"008", "Santander Meridional", true},
    {"021", "Banestes", false},
    {"025", "Banco Alfa", false},
    {"033", "Santander Banespa", true},
    {"041", "Banrisul", true},
    {"069", "Banco Português", false},
    {"092", "Brickell", false},
    {"104", "Caixa Econômica Federal", true},
    {"151", "Nossa Caixa", true},
    {"237", "Bradesco", false},
    {"341", "Itaú", false},
    {"347", "Sudameris", true},
    {"353", "Santander", true},
    {"389", "Mercantil do Brasil", false},
    {"394", "Banco BRR", false},
    {"399", "HSBC", true},
    {"422", "Safra", false},
    {"453", "Banco Rural", true},
    {"479", "BankBoston", false},
    {"604", "Banco Industrial", false},
    {"612", "Banco Guanabara", false},
    {"637", "Sofisa", false},
    {"707", "Daycoval", false},
    {"748", "SICREDI", false},
    {"749", "Banco Rural (749)", true},
    {"756", "SICOOB", true},
    {"888", "Factoring", false},
    {"999", "Fomento", false},
};

struct Customer {
    const char* razao;
    const char* fantasia;
};

// Companies and people must alternate, starting with a company: AddCustomers gives the odd places,
// counted from 1, a CNPJ and the even ones a CPF.
const Customer kCustomers[] = {
    {"Alfa Distribuidora de Alimentos Ltda", "Alfa Alimentos"},
    {"Maria Aparecida dos Santos", "Maria Santos"},
    {"Beta Materiais de Construção S.A.", "Beta Construção"},
    {"João Carlos Pereira", "João Pereira"},
    {"Gama Comércio de Tecidos Ltda", "Gama Tecidos"},
    {"Ana Paula Ferreira", "Ana Ferreira"},
    {"Delta Autopeças Eireli", "Delta Autopeças"},
    {"Carlos Eduardo Lima", "Carlos Lima"},
    {"Épsilon Papelaria e Livraria Ltda", "Épsilon Papelaria"},
    {"Fernanda Costa Ribeiro", "Fernanda Ribeiro"},
    {"Zeta Farmacêutica Ltda", "Zeta Farma"},
    {"Roberto Alves Souza", "Roberto Souza"},
    {"Eta Informática e Serviços Ltda", "Eta Informática"},
    {"Juliana Martins Rocha", "Juliana Rocha"},
    {"Teta Transportes Rodoviários Ltda", "Teta Transportes"},
    {"Paulo Henrique Gomes", "Paulo Gomes"},
    {"Iota Móveis Planejados Ltda", "Iota Móveis"},
    {"Luciana Barbosa Dias", "Luciana Dias"},
    {"Capa Indústria Metalúrgica S.A.", "Capa Metalúrgica"},
    {"Ricardo Nunes Teixeira", "Ricardo Teixeira"},
};
constexpr int kCustomerCount = sizeof kCustomers / sizeof kCustomers[0];

// CPF (11 digits) or CNPJ (14 digits) with their check digits.
std::string WithCheckDigits(std::string base, bool cnpj) {
    // The second round runs over the base with the first digit already appended. 112223330001 sums
    // to 102, rest 3, digit 8; with that 8 the sum is 120, rest 10, digit 1, giving
    // 11222333000181.
    for (int round = 0; round < 2; ++round) {
        int sum = 0;
        const int n = static_cast<int>(base.size());
        for (int i = 0; i < n; ++i) {
            // CNPJ weights run from 2 to 9 starting at the right and then begin again at 2. CPF
            // weights fall from left to right and end at 2: from 10 in the first round, from 11 in
            // the second.
            int weight = cnpj ? ((n - 1 - i) % 8) + 2 : n + 1 - i;
            sum += (base[i] - '0') * weight;
        }
        const int rest = sum % 11;
        // A rest of 0 or 1 would give 11 or 10, which is not one digit, so both become 0.
        base += static_cast<char>('0' + (rest < 2 ? 0 : 11 - rest));
    }
    return base;
}

// Runs SQL with its parameters and prepares each distinct text once, which matters for inserts
// repeated hundreds of times. It keeps a reference to the connection, which must outlive it.
class Loader {
  public:
    explicit Loader(Connection& db) : db_(db) {}
    void Run(std::string_view sql, std::initializer_list<Param> params) {
        // The lookup creates an empty pointer for a text not seen before, and the next line fills
        // it. The key is the whole text, so values belong in params: built into the SQL, they
        // would add a statement for each row.
        auto& statement = statements_[std::string(sql)];
        if (!statement) statement = db_.Prepare(sql);
        statement->BindAll(params);
        statement->Run();
    }

  private:
    Connection& db_;
    std::unordered_map<std::string, std::unique_ptr<svc::db::Statement>> statements_;
};

// One shape serves both occurrences and reasons; AddOccurrences tells them apart in the table by
// the type "O" or "M".
struct Occurrence {
    const char* movement;  // '' for an occurrence, the occurrence of a reason
    const char* code;
    const char* text;
};

const Occurrence kOccurrences400[] = {
    {"", "02", "Entrada confirmada"},
    {"", "03", "Entrada rejeitada"},
    {"", "06", "Liquidação normal"},
    {"", "07", "Liquidação parcial"},
    {"", "08", "Liquidação em cartório"},
    {"", "09", "Baixado automaticamente"},
    {"", "10", "Baixado conforme instruções"},
    {"", "12", "Abatimento concedido"},
    {"", "13", "Abatimento cancelado"},
    {"", "14", "Vencimento alterado"},
    {"", "15", "Liquidação em cartório"},
    {"", "17", "Liquidação após baixa"},
    {"", "19", "Confirmação de instrução de protesto"},
    {"", "23", "Entrada do título em cartório"},
    {"", "28", "Débito de tarifas/custas"},
};

// For banks with cnab240 set. The lists are not interchangeable: code 25 stands only here, code 07
// only in the other, and 09 has a different text in each.
const Occurrence kOccurrences240[] = {
    {"", "02", "Entrada confirmada"},
    {"", "03", "Entrada rejeitada"},
    {"", "06", "Liquidação"},
    {"", "09", "Baixa"},
    {"", "12", "Confirmação de recebimento de instrução de abatimento"},
    {"", "14", "Confirmação de recebimento de instrução de alteração de vencimento"},
    {"", "17", "Liquidação após baixa ou liquidação de título não registrado"},
    {"", "19", "Confirmação de recebimento de instrução de protesto"},
    {"", "23", "Remessa a cartório"},
    {"", "25", "Protestado e baixado"},
    {"", "28", "Débito de tarifas/custas"},
};

// A code alone does not identify a reason: 01 is an invalid bank code with no movement, but
// "Liquidação por saldo" under movement 06.
const Occurrence kReasons[] = {
    {"", "01", "Código do banco inválido"},
    {"", "02", "Código do registro detalhe inválido"},
    {"", "04", "Código de movimento não permitido para a carteira"},
    {"", "05", "Código de movimento inválido"},
    {"", "06", "Tipo ou número de inscrição do beneficiário inválido"},
    {"", "07", "Agência, conta ou dígito inválido"},
    {"", "08", "Nosso número inválido"},
    {"", "09", "Nosso número duplicado"},
    {"", "10", "Carteira inválida"},
    {"", "16", "Data de vencimento inválida"},
    {"", "20", "Valor do título inválido"},
    {"06", "01", "Liquidação por saldo"},
    {"06", "02", "Liquidação por conta"},
    {"06", "03", "Liquidação no guichê de caixa em dinheiro"},
    {"06", "04", "Liquidação por compensação eletrônica"},
    {"28", "03", "Tarifa de sustação"},
    {"28", "04", "Tarifa de protesto"},
    {"28", "08", "Custas de protesto"},
};

// The boletos of the demo (n from 1 to 300); see README.md.
struct BoletoPlan {
    // An empty account, remittance or settlementType means the boleto has none, and AddBoleto
    // writes it as NULL.
    std::string branch, company, account, situation, remittance, settlementType;
    bool discounted = false;
    bool settled = false;
};

// Turns a position in kBanks, counted from 0, into a code counted from 1: Itaú at position 12 has
// account 013. AddAccounts and PlanBoleto both go through here, so they agree.
std::string AccountCode(int bankIndex) {
    return ZeroPadded(bankIndex + 1, 3);
}

// Decides everything about boleto n that varies by case, from n alone and the bank list. The list
// must not be empty, as its size is a divisor, and its codes must be in kBanks: an absent one
// would give the end position, hence 031, the cooperative's account, without an error.
BoletoPlan PlanBoleto(int n, const std::vector<std::string>& dispatchSorted) {
    BoletoPlan plan;
    plan.situation = "10";
    plan.settlementType = "01";
    if (n <= 270) {
        plan.branch = "0001";
        plan.company = "01";
        // The banks are dealt out in turn, so neighbouring boletos fall on different banks and the
        // list starts over after its last one.
        const std::string& bank = dispatchSorted[(n - 1) % dispatchSorted.size()];
        const auto it = std::find_if(std::begin(kBanks), std::end(kBanks),
                                     [&](const Bank& b) { return bank == b.code; });
        plan.account = AccountCode(static_cast<int>(it - std::begin(kBanks)));
        // Must be built exactly as AddAccounts builds its remittance number; bank 341 gives
        // 0134100001 in both.
        plan.remittance = "01" + bank + "00001";
    } else {
        plan.branch = "0002";
        plan.company = "02";
        // Odd numbers go to account 201 at bank 341, even ones to 202 at bank 237. The next line
        // repeats the parity test so that the remittance is of the account's own bank.
        plan.account = n % 2 ? "201" : "202";
        plan.remittance = std::string("02") + (n % 2 ? "341" : "237") + "00001";
    }
    // The special cases lie between 261 and 268, so they all belong to company "01" and override
    // the usual values set above.
    if (n >= 261 && n <= 264) plan.discounted = true;
    if (n == 265) plan.account.clear();
    if (n == 266) plan.settlementType.clear();
    // This one must keep its account, because AddSettlement writes the account as it stands,
    // without turning an empty one into NULL.
    if (n == 267) plan.settled = true;
    if (n == 268) {
        plan.remittance.clear();
        plan.situation = "00";
    }
    return plan;
}

// The two companies, a branch each with its settlement counter.
void AddCompanies(Loader& load, const std::string& today) {
    load.Run("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA, NRINSJUREMPR) VALUES ($1, $2, $3)",
             {"01", "Empresa Demonstração Ltda", WithCheckDigits("112223330001", true)});
    load.Run("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA, NRINSJUREMPR) VALUES ($1, $2, $3)",
             {"02", "Comercial Exemplo S.A.", WithCheckDigits("445556660001", true)});
    for (const auto& [branch, company, name] :
         {std::tuple{"0001", "01", "Matriz"}, std::tuple{"0002", "02", "Comercial Exemplo"}}) {
        load.Run(
            "INSERT INTO FILIAL (CDFILIAL, CDEMPRESA, NMFILIAL, DTPROCFILI) VALUES ($1, $2, $3, "
            "$4)",
            {branch, company, name, today});
        // The counter's name is the prefix plus the branch, and AddSettlement builds the same name
        // to update it.
        load.Run("INSERT INTO NUMERADOR (NMNUMERADOR, NRULTIMO) VALUES ($1, 0)",
                 {std::string("BAIXAREC:") + branch});
    }
}

// Every bank of the dispatch table, a cooperative on SICOOB's agreement layout, and a bank
// without a reader.
void AddBanks(Loader& load) {
    const char* bankSql =
        "INSERT INTO BANCO (CDBANCO, NMBANCO, CDBANCCNAB, CDBANCOCONV) VALUES ($1, $2, $3, $4)";
    // The bank's own code also goes in as CDBANCCNAB, the column AddOccurrences fills its texts
    // by. That function walks kBanks only, so 090 and 077 below get no texts.
    for (const Bank& bank : kBanks) load.Run(bankSql, {bank.code, bank.name, bank.code, nullptr});
    load.Run(bankSql, {"090", "Cooperativa SICOOB Convênio", "090", "756"});
    load.Run(bankSql, {"077", "Banco Inter", "077", nullptr});
}

// A current account of company "01" at every bank (with its bank settings and an open
// remittance), and company "02"'s two.
void AddAccounts(Loader& load) {
    const char* accountSql =
        "INSERT INTO CONTCORR (CDREDUCONT, CDEMPRESA, CDBANCO, CDAGENCIA, CDCONTCORR, "
        "DSCONTCORR, CDPICTCONT, CDPICTAGEN, IDTIPOCONT) VALUES ($1, $2, $3, $4, $5, $6, $7, "
        "$8, 'Circulante')";
    const char* settingsSql =
        "INSERT INTO EMPRBANC (CDEMPRESA, CDBANCO, IDPADRCNABREC) VALUES ($1, $2, $3)";
    const char* remittanceSql =
        "INSERT INTO REMCNABREC (NRREMCNABREC, CDEMPRESA, CDBANCO, DTREMCNABREC) VALUES ($1, "
        "$2, $3, '2025-01-02')";
    // Writes three rows: the account, the bank settings and the remittance. The last two are made
    // from company and bank alone, so a second account of one company at the same bank would
    // repeat them.
    auto addAccount = [&](const std::string& code, const std::string& company,
                          const std::string& bank, const std::string& bankName) {
        // Company "01" at bank 341 gets agency 13410 and account 0003410001. The description is
        // cut at 40 bytes, not letters; the longest present one, the cooperative's, takes 34 in
        // UTF-8, so none is cut.
        load.Run(accountSql,
                 {code, company, bank, company.substr(1) + bank + "0",
                  "000" + bank + "000" + company.substr(1), ("Conta " + bankName).substr(0, 40),
                  "1.1.1.02." + code, std::string("1.1.1.02")});
        load.Run(settingsSql, {company, bank, bank == "104" ? "SIGCB" : "PADRAO"});
        load.Run(remittanceSql, {company + bank + "00001", company, bank});
    };
    int bankIndex = 0;
    // The index must advance once for each bank in array order, as PlanBoleto finds the account
    // again by the bank's position.
    for (const Bank& bank : kBanks)
        addAccount(AccountCode(bankIndex++), "01", bank.code, bank.name);
    // The loop gives out 001 to 030 for the thirty banks, and 031 is the next free code. A bank
    // added to kBanks would take it.
    addAccount("031", "01", "090", "Cooperativa SICOOB Convênio");
    addAccount("201", "02", "341", "Itaú");
    addAccount("202", "02", "237", "Bradesco");
}

// The operators DEMO (company "01") and GERENTE (both companies).
void AddOperators(Loader& load, const Param& password) {
    const char* operatorSql =
        "INSERT INTO OPERADOR (CDOPERADOR, NMOPERADOR, CDFILIAL, DSSENHAOPER) VALUES ($1, $2, "
        "'0001', $3)";
    // Both operators get the same password value, which is NULL when the options give none.
    load.Run(operatorSql, {"DEMO", "Operador de Demonstração", password});
    load.Run(operatorSql, {"GERENTE", "Gerente Financeiro", password});
    const char* accessSql = "INSERT INTO OPEREMPR (CDOPERADOR, CDEMPRESA) VALUES ($1, $2)";
    load.Run(accessSql, {"DEMO", "01"});
    load.Run(accessSql, {"GERENTE", "01"});
    // This row is what ties GERENTE to company "02", since both operators are placed in branch
    // 0001, which is company "01"'s.
    load.Run(accessSql, {"GERENTE", "02"});
}

// The customers, companies with a CNPJ and people with a CPF in turn.
void AddCustomers(Loader& load) {
    for (int k = 1; k <= kCustomerCount; ++k) {
        const bool company = k % 2 == 1;
        // The padding gives the lengths the check digits are computed for: k = 1 makes the 12
        // digits 100000010001, k = 2 the 9 digits 100000002. As k is part of the base, no two
        // customers share a document.
        const std::string document =
            company ? WithCheckDigits(ZeroPadded(10000000 + k, 8) + "0001", true)
                    : WithCheckDigits(ZeroPadded(100000000 + k, 9), false);
        load.Run(
            "INSERT INTO CLIENTE (CDCLIENTE, NRINSJURCLIE, NMRAZSOCCLIE, NMFANTCLIE, "
            "IDTPIJURCLIE) VALUES ($1, $2, $3, $4, $5)",
            {"C" + ZeroPadded(k, 4), document, kCustomers[k - 1].razao, kCustomers[k - 1].fantasia,
             company ? "J" : "F"});
    }
}

// The settlement and adjustment types and each company's receivables parameters.
void AddTypesAndParameters(Loader& load) {
    const char* settlementSql =
        "INSERT INTO TIPOBAIXAREC (CDTPBAIXAREC, NMTPBAIXAREC) VALUES ($1, $2)";
    // Other functions write these codes out: PlanBoleto uses 01, the parameters below 02 and
    // AddSettlement 03.
    load.Run(settlementSql, {"01", "Liquidação via CNAB"});
    load.Run(settlementSql, {"02", "Baixa de boleto descontado"});
    load.Run(settlementSql, {"03", "Baixa manual"});
    load.Run(settlementSql, {"04", "Cancelamento"});

    const char* adjustmentSql =
        "INSERT INTO TIPOAJUSREC (CDTPAJUSREC, NMTPAJUSREC, IDTPAJUSREC) VALUES ($1, $2, $3)";
    load.Run(adjustmentSql, {"0001", "Juros e multa recebidos", "A"});
    load.Run(adjustmentSql, {"0002", "Desconto concedido", "D"});
    load.Run(adjustmentSql, {"0003", "Desconto de duplicata", "D"});
    load.Run(adjustmentSql, {"0004", "Taxa de cartório", "A"});
    load.Run(adjustmentSql, {"0005", "Débito de boleto descontado", "D"});
    for (const char* company : {"01", "02"}) {
        // The values follow the columns, not the numbers, so '0005' stands before '0004'. The
        // four-digit codes are adjustment types from above, while '02' is a settlement type.
        load.Run(
            "INSERT INTO PARAMREC (CDEMPRESA, CDAJACREREC, CDAJDESCREC, CDTPBXRBDES, "
            "CDAJDESCBDES, CDTPDEBIBDES, CDAJTXCARTCNAB) VALUES ($1, '0001', '0002', '02', "
            "'0003', '0005', '0004')",
            {company});
    }
}

// The occurrence and reason texts of every bank, by its layout.
void AddOccurrences(Loader& load) {
    const char* occurrenceSql =
        "INSERT INTO OCORCNABBANC (CDBANCCNAB, IDTIPOOCOR, CDMOVIMENTO, CDOCORCNAB, DSOCORCNAB) "
        "VALUES ($1, $2, $3, $4, $5)";
    // A bank with cnab240 gets 11 occurrences, another 15, and each gets the same 18 reasons. That
    // makes 942 rows for the thirty banks, all through one prepared statement.
    for (const Bank& bank : kBanks) {
        if (bank.cnab240) {
            for (const auto& o : kOccurrences240)
                load.Run(occurrenceSql, {bank.code, "O", o.movement, o.code, o.text});
        } else {
            for (const auto& o : kOccurrences400)
                load.Run(occurrenceSql, {bank.code, "O", o.movement, o.code, o.text});
        }
        for (const auto& r : kReasons)
            load.Run(occurrenceSql, {bank.code, "M", r.movement, r.code, r.text});
    }
}

// Boleto n as planned.
void AddBoleto(Loader& load, int n, const BoletoPlan& plan) {
    // Days stay within 1 to 28, so the same day is valid in January and in February; boleto 29 is
    // back at day 1.
    const int day = 1 + (n - 1) % 28;
    // The entry number is n itself in both branches, so branch 0002 starts at 0000000271.
    // Customers repeat after the twentieth: boleto 21 goes to C0001 again.
    load.Run(
        "INSERT INTO BOLETOREC (CDFILIAL, NRLANBOLREC, CDEMPRESA, CDCLIENTE, NRDOCUREC, "
        "CDNOSNUMREC, DTEMISBOLREC, DTVENBOLREC, VRFINALBREC, CDREDUCONT, CDTPBAIXAREC, "
        "IDSITUCNABR, NRREMCNABREC, IDBOLETODESC, CDCARTCOBBOL, IDCARTCOBREC, CDDIAPROTBOL) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, '0')",
        {plan.branch, ZeroPadded(n, 10), plan.company,
         "C" + ZeroPadded(1 + (n - 1) % kCustomerCount, 4), ZeroPadded(n, 7), ZeroPadded(n, 8),
         "2025-01-" + ZeroPadded(day, 2), "2025-02-" + ZeroPadded(day, 2),
         std::int64_t{10000 + 137 * n},
         svc::db::OptText(plan.account.empty() ? std::nullopt : std::optional(plan.account)),
         svc::db::OptText(plan.settlementType.empty() ? std::nullopt
                                                      : std::optional(plan.settlementType)),
         plan.situation,
         svc::db::OptText(plan.remittance.empty() ? std::nullopt : std::optional(plan.remittance)),
         plan.discounted ? "S" : "N", plan.discounted ? "002" : "001",
         plan.discounted ? "D" : "S"});
}

// The manual settlement of a boleto planned as settled, with its branch's counter.
void AddSettlement(Loader& load, int n, const BoletoPlan& plan) {
    // The settlement covers the whole amount, so its formula must stay equal to AddBoleto's:
    // boleto 267 has 46579 in both. The number 0000000001 is fixed, which leaves room for one
    // settled boleto per branch.
    load.Run(
        "INSERT INTO BAIXAREC (CDFILIBAIREC, NRBAIXAREC, CDFILIAL, NRLANBOLREC, "
        "CDEMPRESA, CDTPBAIXAREC, DTBAIXAREC, DTLANCAMENTO, VRBAIXAREC, CDREDUCONT, "
        "CDOPERADOR, DSOBSBAIXA) VALUES ($1, '0000000001', $1, $2, $3, '03', "
        "'2025-01-20', '2025-01-20 10:00:00', $4, $5, 'GERENTE', 'Baixa manual')",
        {plan.branch, ZeroPadded(n, 10), plan.company, std::int64_t{10000 + 137 * n},
         plan.account});
    // Sets the counter to the number just used instead of adding to it, so it agrees with the
    // fixed number above.
    load.Run("UPDATE NUMERADOR SET NRULTIMO = 1 WHERE NMNUMERADOR = $1",
             {"BAIXAREC:" + plan.branch});
}

// The open boletos, spread over the dispatch table's banks; one already settled.
void AddBoletos(Loader& load) {
    std::vector<std::string> dispatchSorted(std::begin(demo::kDispatchBanks),
                                            std::end(demo::kDispatchBanks));
    // PlanBoleto picks banks by position, so sorting a copy makes the plan independent of the
    // order in which kDispatchBanks lists them.
    std::sort(dispatchSorted.begin(), dispatchSorted.end());
    for (int n = 1; n <= demo::kBoletoCount; ++n) {
        const BoletoPlan plan = PlanBoleto(n, dispatchSorted);
        AddBoleto(load, n, plan);
        // The settlement names the boleto by branch and number, so it comes after the boleto's own
        // row.
        if (plan.settled) AddSettlement(load, n, plan);
    }
}

}  // namespace

// Returns false and writes nothing when company "01" is already there, so a second run does not
// add the data twice. Only that one company is looked for; other contents of the database do not
// stop the load.
bool LoadDemoData(Connection& db, const DemoOptions& options) {
    if (db.QueryInt("SELECT COUNT(*) FROM EMPRESA WHERE CDEMPRESA = '01'").value_or(0) > 0)
        return false;
    // This date becomes the processing date of both branches. The dates of remittances, boletos
    // and the settlement are fixed in 2025 and do not move with it.
    const std::string today = options.processingDate.empty()
                                  ? svc::SysUtils::DateToIso(svc::SysUtils::Date())
                                  : options.processingDate;
    // Hashed once, before the transaction begins, and the one result serves both operators.
    const Param password =
        options.operatorPassword ? Param(rpc::HashPassword(*options.operatorPassword)) : nullptr;

    svc::db::Transaction tx(db);
    // Declared after the transaction, so on leaving the function its statements are destroyed
    // before the transaction is.
    Loader load(db);
    AddCompanies(load, today);
    AddBanks(load);
    AddAccounts(load);
    AddOperators(load, password);
    AddCustomers(load);
    AddTypesAndParameters(load);
    AddOccurrences(load);
    AddBoletos(load);
    // Reached only when every step has returned; an exception from one of them skips the commit.
    tx.Commit();
    return true;
}

}  // namespace retorno_server::storage
