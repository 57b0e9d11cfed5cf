// The staging part of the import form: the in-memory tables that a bank reader fills
// from a return file, the routines with which it records errors and bank occurrences
// and closes each staging record, the CNAB field conversions, the display handlers and
// the log files. The import form owns one; the readers work on it.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "services/data/dataset.h"
#include "services/util/messages.h"

namespace Cli_rec00202 {

// The fields of cdsRetorno in table order; readers address them by this index.
enum class Ret : int {
    CDLINHA,
    DTPAGAMENTO,
    DTVENCIMENTO,
    VRPAGO,
    VRACRESCIMO,
    VRDESCONTO,
    VRNOMINAL,
    CDFILIAL,
    NRLANBOLREC,
    CDTPBAIXAREC,
    NOSSONUMERO,
    IDSITUCNABR,
    OCORRENCIA,
    TPREGISTRO,
    IDMOVIMENTO,
    IDHEADERLOTE,
    PSOCORR,
    BOLETO,
    SITUACAO,
    CDBANCO,
    CDAGENCIA,
    CDCONTA,
    DTOCORRENCIA,
    CDREDUCONT,
    VRFINALBREC,
    CDCARTEIRA,
    IDCARTEIRA,
    IDCREDBANC,
    VRDBDUPLICATA,
    VRAJDESCDUPL,
    IDNOVACART,
    IDBOLETODESC,
    CDCARTCOBBOL,
    IDCARTCOBREC,
    NMRAZSOCCLIE,
    CDCLIENTE,
    IDPROTESTREC,
    MTOCORRENCIA,
    CDEMPRESATELA,
    CDBANCOTELA,
    FILIPROC,
    VRTXCART,
    CDDIAPROTBOL,
    Count
};

// The fields of cdsBolCartorio in table order.
enum class Cart : int {
    CDFILIAL,
    NRLANBOLREC,
    MTOCORRENCIA,
    IDMOVIMENTO,
    VRACRESCIMO,
    IDSITUCNABR,
    CDNOSSONUM,
    VRDESCONTOT,
    VRDESCONTOU,
    Count
};

// Width of a line number: the decimal number completed with leading zeros.
constexpr int kLineNumberWidth = 10;
// Room for the text of any line number.
constexpr std::size_t kLineNumberRoom = kLineNumberWidth + 12;

// The decimal text of n completed with leading zeros to kLineNumberWidth, written into
// buf (kLineNumberRoom characters); nothing is allocated.
inline std::string_view LineNumberText(int n, char* buf) {
    char digits[12];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    const auto len = static_cast<std::size_t>(end - digits);
    const std::size_t zeros = len < kLineNumberWidth ? kLineNumberWidth - len : 0;
    std::memset(buf, '0', zeros);
    std::memcpy(buf + zeros, digits, len);
    return {buf, zeros + len};
}

// The two log files of one "Gerar Log".
struct LogFiles {
    std::string retorno;     // full path of the cdsRetorno packet
    std::string ocorrencia;  // full path of the cdsOcorrencia packet
};

class ImportStaging {
  public:
    ImportStaging();
    virtual ~ImportStaging();
    ImportStaging(const ImportStaging&) = delete;
    ImportStaging& operator=(const ImportStaging&) = delete;

    // Tables of the import form.
    svc::TClientDataSet cdsRetorno{"cdsRetorno"};
    svc::TClientDataSet cdsBolCartorio{"cdsBolCartorio"};
    svc::TClientDataSet cdsErro{"cdsErro"};
    svc::TClientDataSet cdsOcorrencia{"cdsOcorrencia"};
    svc::TClientDataSet cdsMsg{"cdsMsg"};
    svc::TClientDataSet cdsDados{"cdsDados"};
    svc::TClientDataSet cdsGeralRec{"cdsGeralRec"};
    svc::TClientDataSet cdsEmprBanc{"cdsEmprBanc"};

    // The import form's message catalogue.
    svc::TMessages msgPadrao;

    // Inputs the form's controls and lookups hold.
    std::string CdEmpresa;     // text of the company code edit
    std::string CdBanco;       // text of the bank code edit
    std::string stCdBancCnab;  // the chosen bank's CNAB code (CDBANCOCONV, else CDBANCCNAB)
    std::string CdBancCnab;    // CDBANCCNAB of the bank lookup, for header checks
    std::string Arquivo;       // path of the return file

    // Confirmation allowed: set before a reader runs, cleared by a header of another bank.
    bool boConfirma = true;

    // Progress of a reading: the gauge position and the form's message pump, called after
    // every line (the form may throttle it).
    std::int64_t gauStatusPosition = 0;
    std::function<void()> ProcessMessages;

    // Line recording.
    void Grava_Erro(int Linha, std::string_view Mensagem, std::string_view Geral);
    void Grava_Ocorrencia(int Linha, std::string_view Codigo, int Largura);
    bool Existe_Registro();

    // CNAB field conversions on the current record of cdsRetorno (insert or edit state).
    static svc::TDateTime StringToDate(std::string_view Texto, std::string_view Formato);
    void CNAB_DtPagamento(int Linha, std::string_view Texto, std::string_view Formato);
    void CNAB_DtOcorrencia(int Linha, std::string_view Texto, std::string_view Formato);
    void CNAB_DtVencimento(int Linha, std::string_view Texto, std::string_view Formato);
    void CNAB_VrPagamento(int Linha, std::string_view Texto);
    void CNAB_VrNominal(int Linha, std::string_view Texto);
    void CNAB_VrAcrescimo(int Linha, std::string_view Texto);
    void CNAB_VrDesconto(int Linha, std::string_view Texto);
    void CNAB_VrTaxaCart(int Linha, std::string_view Texto);

    // Handlers of cdsRetorno.
    void cdsRetornoNewRecord(svc::TClientDataSet& DataSet);
    void cdsRetornoAfterScroll(svc::TClientDataSet& DataSet);
    std::string cdsRetornoCDLINHAGetText(const svc::TField& Sender) const;
    std::string cdsRetornoIDSITUCNABRGetText(const svc::TField& Sender) const;

    // First activation: the catalogue, line by line, into cdsMsg.
    void CopyCatalogueToMsg();
    // Entering the selection panel: the staged data of an earlier reading goes.
    void EmptyStaging();
    // After validation: the server's occurrences, in order, become error lines of their
    // own line (flag "N").
    void AppendServerOccurrences();

    // Log files: names of one stamp, and writing both tables into the return file's
    // directory. Failures throw (EDatabaseError naming the file).
    static std::string LogStamp(svc::TDateTime now);
    static LogFiles LogFileNames(std::string_view stamp);
    LogFiles WriteLogFiles(std::string_view stamp) const;

    svc::TField& Field(Ret f) const { return *retorno_[static_cast<int>(f)]; }
    svc::TField& Field(Cart f) const { return *cartorio_[static_cast<int>(f)]; }

    // The catalogue text of a key (what the catalogue gives for a missing key).
    std::string Msg(std::string_view key) const;

  private:
    void CreateTables();
    void AddAmount(svc::TField& field, int Linha, std::string_view Texto, std::string_view keyEmpty,
                   std::string_view keyInvalid);

    svc::TField* retorno_[static_cast<int>(Ret::Count)] = {};
    svc::TField* cartorio_[static_cast<int>(Cart::Count)] = {};
    svc::TField* erroLinha_ = nullptr;
    svc::TField* erroDescricao_ = nullptr;
    svc::TField* erroGeral_ = nullptr;
    std::string scratch_;  // reused by Grava_Ocorrencia
};

// The staging of the import form while it exists (frmImportaCNAB): what the readers fill.
// nullptr when there is none.
ImportStaging* ImportFormStaging();

}  // namespace Cli_rec00202
