/*
 * Holds the table of file kinds the loader accepts, built once and shared by its callers.
 * LayoutByName turns a name from the command line into an entry of that table, and LayoutNames
 * joins the same entries into a list for messages, so a kind added to the table reaches both
 * without further change.
 */
#include "server/admin/load_layouts.h"

namespace retorno_server::admin {

// The local static is built on the first call, once even with several threads, and lives until the
// program ends, so references and pointers into it stay good.
const std::vector<FileLayout>& FileLayouts() {
    using K = CellKind;
    // A column reads name, kind, width, required, flags, whenEmpty, and what is left off takes the
    // defaults of FileColumn. {"IDBOLETODESC", K::Flag, 1, false, "SN", "N"} is thus an optional
    // flag of S or N, with N for an empty cell. The closing number of a layout counts its key
    // columns from the front: 2 for boletos makes the key CDFILIAL plus NRLANBOLREC, so putting
    // another column in front changes the key.
    static const std::vector<FileLayout> layouts = {
        {LoadKind::Companies,
         "empresas",
         {{"CDEMPRESA", K::Code, 2, true},
          {"NMEMPRESA", K::Text, 40, true},
          {"NRINSJUREMPR", K::Inscription, 20},
          {"CDAJACREREC", K::Code, 4},
          {"CDAJDESCREC", K::Code, 4},
          {"CDTPBXRBDES", K::Code, 2},
          {"CDAJDESCBDES", K::Code, 4},
          {"CDTPDEBIBDES", K::Code, 4},
          {"CDAJTXCARTCNAB", K::Code, 4}},
         1},
        {LoadKind::Branches,
         "filiais",
         {{"CDFILIAL", K::Code, 4, true},
          {"CDEMPRESA", K::Code, 2, true},
          {"NMFILIAL", K::Text, 40, true},
          {"DTPROCFILI", K::Date}},
         1},
        {LoadKind::Banks,
         "bancos",
         {{"CDBANCO", K::Code, 3, true},
          {"NMBANCO", K::Text, 30, true},
          {"CDBANCCNAB", K::Code, 3},
          {"CDBANCOCONV", K::Code, 3}},
         1},
        {LoadKind::BankTexts,
         "ocorrencias-banco",
         {{"CDBANCCNAB", K::Code, 3, true},
          {"IDTIPOOCOR", K::Flag, 1, true, "OM"},
          {"CDMOVIMENTO", K::Code, 2},
          {"CDOCORCNAB", K::Text, 10, true},
          {"DSOCORCNAB", K::Text, 200, true}},
         4},
        {LoadKind::Accounts,
         "contas",
         {{"CDREDUCONT", K::Code, 3, true},
          {"CDEMPRESA", K::Code, 2, true},
          {"CDBANCO", K::Code, 3, true},
          {"CDAGENCIA", K::Text, 5, true},
          {"CDCONTCORR", K::Text, 10, true},
          {"DSCONTCORR", K::Text, 40},
          {"CDPICTCONT", K::Text, 20},
          {"CDPICTAGEN", K::Text, 20},
          {"IDTIPOCONT", K::Text, 20, false, "", "Circulante"},
          {"IDPADRCNABREC", K::Text, 20, false, "", "PADRAO"}},
         1},
        {LoadKind::Customers,
         "clientes",
         {{"CDCLIENTE", K::Text, 21, true},
          {"NRINSJURCLIE", K::Inscription, 20},
          {"NMRAZSOCCLIE", K::Text, 50, true},
          {"NMFANTCLIE", K::Text, 50},
          {"IDTPIJURCLIE", K::Flag, 1, false, "FJ"}},
         1},
        {LoadKind::SettlementTypes,
         "tipos-baixa",
         {{"CDTPBAIXAREC", K::Code, 2, true}, {"NMTPBAIXAREC", K::Text, 50, true}},
         1},
        {LoadKind::AdjustmentTypes,
         "tipos-ajuste",
         {{"CDTPAJUSREC", K::Code, 4, true},
          {"NMTPAJUSREC", K::Text, 50, true},
          {"IDTPAJUSREC", K::Flag, 1, true, "AD"}},
         1},
        {LoadKind::Boletos,
         "boletos",
         {{"CDFILIAL", K::Code, 4, true},
          {"NRLANBOLREC", K::Code, 10, true},
          {"CDEMPRESA", K::Code, 2},
          {"CDCLIENTE", K::Text, 21, true},
          {"NRDOCUREC", K::Text, 7},
          {"CDNOSNUMREC", K::Text, 20},
          {"DTEMISBOLREC", K::Date, 0, true},
          {"DTVENBOLREC", K::Date, 0, true},
          {"VRFINALBREC", K::Amount, 0, true},
          {"CDREDUCONT", K::Code, 3},
          {"CDTPBAIXAREC", K::Code, 2},
          {"NRREMCNABREC", K::Code, 10},
          {"DTREMCNABREC", K::Date},
          {"IDBOLETODESC", K::Flag, 1, false, "SN", "N"},
          {"CDCARTCOBBOL", K::Text, 3},
          {"IDCARTCOBREC", K::Text, 1},
          {"CDDIAPROTBOL", K::Text, 1}},
         2},
    };
    return layouts;
}

// Compares whole names by content, case included, and gives null for an unknown name, which
// callers must test before use.
const FileLayout* LayoutByName(std::string_view name) {
    for (const FileLayout& layout : FileLayouts())
        if (name == layout.name) return &layout;
    return nullptr;
}

std::string LayoutNames() {
    std::string names;
    // The separator goes in only once names holds something, so the list neither starts nor ends
    // with a comma.
    for (const FileLayout& layout : FileLayouts())
        names += (names.empty() ? "" : ", ") + std::string(layout.name);
    return names;
}

}  // namespace retorno_server::admin
