/*
 * Holds the definitions of the lookups: each function gives a query its lookup name, one SQL text
 * for both dialects and the fields to load. DefineByName picks one of them by that lookup name.
 * Every field must name a column of its SELECT, or opening the query throws. SetSQL comes before
 * AddField because it closes the query, and fields may be added only while it is closed.
 */
#include "services/db/lookup_queries.h"

#include <utility>

namespace svc::lookups {

void DefineQryEmpresa(TADOIBQuery& query) {
    query.SetLookup("EMPRESA");
    // A null P_CDEMPRESA, which is what an unset parameter binds, gives every company; "01" gives
    // only that one. The name appears twice but is numbered $1 both times, so it is bound once.
    query.SetSQL(
        "SELECT CDEMPRESA, NMEMPRESA, NRINSJUREMPR FROM EMPRESA "
        "WHERE COALESCE(:P_CDEMPRESA, '') = '' OR CDEMPRESA = :P_CDEMPRESA "
        "ORDER BY CDEMPRESA");
    query.AddField("CDEMPRESA", FieldType::String, 2, "Código");
    query.AddField("NMEMPRESA", FieldType::String, 40, "Nome");
    query.AddField("NRINSJUREMPR", FieldType::String, 20);
}

void DefineQryBanco(TADOIBQuery& query, bool withAgreementCode) {
    query.SetLookup("BANCO");
    // The optional column and its field below depend on the same flag; the field without the
    // column would make OpenOn throw.
    query.SetSQL(std::string("SELECT CDBANCO, NMBANCO, CDBANCCNAB") +
                 (withAgreementCode ? ", CDBANCOCONV" : "") +
                 " FROM BANCO WHERE COALESCE(:P_CDBANCO, '') = '' OR CDBANCO = :P_CDBANCO "
                 "ORDER BY CDBANCO");
    query.AddField("CDBANCO", FieldType::String, 3, "Código");
    query.AddField("NMBANCO", FieldType::String, 30, "Nome");
    query.AddField("CDBANCCNAB", FieldType::String, 3);
    if (withAgreementCode) query.AddField("CDBANCOCONV", FieldType::String, 3);
}

void DefineQryOperador(TADOIBQuery& query) {
    query.SetLookup("OPERADOR");
    // Without parameters in the text, Params() is empty and ParamByName throws for any name.
    query.SetSQL("SELECT CDOPERADOR, NMOPERADOR FROM OPERADOR ORDER BY CDOPERADOR");
    query.AddField("CDOPERADOR", FieldType::String, 12, "Código");
    query.AddField("NMOPERADOR", FieldType::String, 40, "Nome");
}

void DefineQryCliente(TADOIBQuery& query) {
    query.SetLookup("CLIENTE");
    query.SetSQL(
        "SELECT NRINSJURCLIE, NMRAZSOCCLIE, NMFANTCLIE, IDTPIJURCLIE, CDCLIENTE FROM CLIENTE "
        "ORDER BY NRINSJURCLIE");
    query.AddField("NRINSJURCLIE", FieldType::String, 20, "Inscrição");
    query.AddField("NMRAZSOCCLIE", FieldType::String, 50, "Razão Social");
    query.AddField("NMFANTCLIE", FieldType::String, 50, "Nome Fantasia");
    // AddField returns the field itself, so it can be adjusted in place. A hidden field is still
    // loaded and still needs its column.
    query.AddField("IDTPIJURCLIE", FieldType::String, 1).Visible = false;
    query.AddField("CDCLIENTE", FieldType::String, 21).Visible = false;
}

void DefineQryFormRec(TADOIBQuery& query) {
    query.SetLookup("TIPOBAIXAREC");
    query.SetSQL("SELECT CDTPBAIXAREC, NMTPBAIXAREC FROM TIPOBAIXAREC ORDER BY CDTPBAIXAREC");
    query.AddField("CDTPBAIXAREC", FieldType::String, 2, "Código");
    query.AddField("NMTPBAIXAREC", FieldType::String, 50, "Nome");
}

void DefineQryContCorr(TADOIBQuery& query) {
    query.SetLookup("CONTCORR");
    // The join selects nothing from BANCO but leaves out accounts whose bank has no row there.
    // CDBANCO exists in both tables and so needs its prefix.
    query.SetSQL(
        "SELECT C.CDREDUCONT, C.CDBANCO, C.CDAGENCIA, C.CDCONTCORR, C.DSCONTCORR, "
        "C.CDPICTCONT, C.CDPICTAGEN FROM CONTCORR C JOIN BANCO B ON B.CDBANCO = C.CDBANCO "
        "ORDER BY C.CDREDUCONT");
    query.AddField("CDREDUCONT", FieldType::String, 3, "Código");
    query.AddField("CDBANCO", FieldType::String, 3, "Banco");
    query.AddField("CDAGENCIA", FieldType::String, 5, "Agencia").EditMask = "9999-9;0; ";
    query.AddField("CDCONTCORR", FieldType::String, 10, "Conta Corrente");
    query.AddField("DSCONTCORR", FieldType::String, 40, "Descrição");
    query.AddField("CDPICTCONT", FieldType::String, 20).Visible = false;
    query.AddField("CDPICTAGEN", FieldType::String, 20).Visible = false;
}

// The name must match exactly, case included, and each key equals what its function passes to
// SetLookup. An unknown name returns false and leaves the query untouched.
bool DefineByName(std::string_view lookup, TADOIBQuery& query) {
    using Define = void (*)(TADOIBQuery&);
    // DefineQryBanco takes a second argument, so a lambda without captures, which converts to a
    // function pointer, fits it to Define and always asks for CDBANCOCONV.
    static constexpr std::pair<std::string_view, Define> definitions[] = {
        {"EMPRESA", DefineQryEmpresa},
        {"BANCO", [](TADOIBQuery& q) { DefineQryBanco(q, true); }},
        {"OPERADOR", DefineQryOperador},
        {"CLIENTE", DefineQryCliente},
        {"TIPOBAIXAREC", DefineQryFormRec},
        {"CONTCORR", DefineQryContCorr},
    };
    for (const auto& [name, define] : definitions) {
        if (name != lookup) continue;
        define(query);
        return true;
    }
    return false;
}

}  // namespace svc::lookups
