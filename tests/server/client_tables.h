// The client's tables that travel to the server, defined field by field as the import
// form defines them, and builders for staged boleto lines as a reader fills them.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/data/dataset.h"

namespace servertest {

void DefineRetorno(svc::TClientDataSet& table);      // cdsRetorno
void DefineOcorrencia(svc::TClientDataSet& table);   // cdsOcorrencia
void DefineMsg(svc::TClientDataSet& table);          // cdsMsg, filled with the catalogue
void DefineDados(svc::TClientDataSet& table);        // cdsDados
void DefineBolCartorio(svc::TClientDataSet& table);  // cdsBolCartorio
// The answers' tables as the browser and filter forms define them.
void DefineCnabRec(svc::TClientDataSet& table);
void DefineBoletReceber(svc::TClientDataSet& table);
void DefineErrCNABBolR(svc::TClientDataSet& table);

// The catalogue texts the server words its findings with.
std::string CatalogueText(const std::string& key);

// One detail line of a return file as a reader stages it. Empty texts and zero amounts
// stay null, as a reader leaves them.
struct Line {
    int line = 0;
    std::string branch = "0001", number, ourNumber;
    std::string situation = "90";
    std::string movement, reason, occurrences, width;
    std::string bank, agency, account;
    std::string portfolio, credit, newPortfolio, protest;
    double nominal = 0, paid = 0, discount = 0, surcharge = 0, notaryFee = 0;
    double discountedAdjustment = 0, discountedDebit = 0;
    std::string paymentDate = "2025-02-20", occurrenceDate = "2025-02-20", dueDate;
    bool boleto = true;    // false: a header or trailer line
    std::string accepted;  // SITUACAO as the client sends it
};

// A demo boleto of company "01" (n from 1 to 270): its number and value.
std::string DemoNumber(int n);
double DemoValue(int n);
// A line that settles demo boleto n with its exact value.
Line Settles(int line, int n);

nlohmann::json RetornoPacket(const std::vector<Line>& lines, const std::string& company = "01",
                             const std::string& bank = "341");
// The same as the packet's text, as the wire carries it.
std::string RetornoPacketText(const std::vector<Line>& lines, const std::string& company = "01",
                              const std::string& bank = "341");
nlohmann::json EmptyOcorrencia();
nlohmann::json MsgPacket();
nlohmann::json DadosPacket(const std::string& company, const std::string& bank,
                           const std::string& file = "/retornos/ITAU0310.RET");
struct Notary {
    std::string branch, number, reason, movement, situation, ourNumber;
    double surcharge = 0, discountT = 0, discountU = 0;
};
nlohmann::json CartorioPacket(const std::vector<Notary>& records = {});

}  // namespace servertest
