// The fields of the tables that travel between the client and the server as packets:
// one list per table, which both sides define their tables from, so the two cannot drift
// apart. The client adds its labels, masks and visibility to the fields by name.
#pragma once

#include <span>

#include "services/data/dataset.h"

namespace svc::packets {

struct PacketField {
    const char* name;
    FieldType type;
    int size = 0;
};
using PacketFields = std::span<const PacketField>;

// kCnabRec: the returns of the Retorno screen's list; kBoletReceber: a return's boletos;
// kErrCNABBolR: a boleto's bank occurrences; kOcorrencia: the reason codes of a reading;
// kGeralRec: the adjustment and settlement types in force; kEmprBanc: the company's CNAB
// pattern for a bank; kMsg: the message catalogue a reading sends; kDados: the one record
// of an import's header.
using enum FieldType;

inline constexpr PacketField kCnabRec[] = {
    {"DTCNABREC", DateTime},    {"NMOPERADOR", String, 40}, {"DSARQCNABREC", String, 250},
    {"CDEMPRESA", String, 2},   {"NRCNABREC", String, 10},  {"IDTIPCNABREC", String, 1},
    {"CDOPERADOR", String, 12}, {"CDBANCO", String, 3},     {"NMBANCO", String, 30},
    {"CDBANCCNAB", String, 3},  {"CDPICTCONT", String, 20},
};

inline constexpr PacketField kBoletReceber[] = {
    {"DTVENBOLREC", DateTime},   {"NMFANTCLIE", String, 50},   {"VRFINALBREC", Float},
    {"CDCLIENTE", String, 21},   {"CDFILIAL", String, 4},      {"NMTPBAIXAREC", String, 50},
    {"NRLANBOLREC", String, 10}, {"NRCNABRECRET", String, 10}, {"NRRETCNABREC", String, 20},
    {"CDFILIBAIREC", String, 4}, {"NRBAIXAREC", String, 10},   {"IDSITUCNABR", String, 2},
    {"CDREDUCONT", String, 3},   {"CDNOSNUMREC", String, 20},  {"CDTPBAIXAREC", String, 2},
};

inline constexpr PacketField kErrCNABBolR[] = {
    {"CDERCNABBOLR", String, 10}, {"DSERRCNABR", String, 200}, {"CDFILIAL", String, 4},
    {"NRLANBOLREC", String, 10},  {"CDBANCO", String, 3},
};

// CDLINHA as wide as the staging table's line number, so line 1000 and beyond keep
// their own line.
inline constexpr PacketField kOcorrencia[] = {
    {"CDLINHA", String, 10},
    {"CDERRCNABR", String, 10},
    {"DSERRCNABR", String, 200},
    {"ORIGEM", String, 1},
};

inline constexpr PacketField kGeralRec[] = {
    {"CDAJACREREC", String, 4},  {"CDAJDESCREC", String, 4},  {"CDTPBXRBDES", String, 2},
    {"CDAJDESCBDES", String, 4}, {"CDTPDEBIBDES", String, 4}, {"CDAJTXCARTCNAB", String, 4},
};

inline constexpr PacketField kEmprBanc[] = {
    {"IDPADRCNABREC", String, 20},
};

inline constexpr PacketField kMsg[] = {
    {"CDMESSAGE", String, 50},
    {"DSMESSAGE", String, 200},
};

inline constexpr PacketField kDados[] = {
    {"CDEMPRESA", String, 2}, {"CDOPERADOR", String, 12}, {"DSARQCNABREC", String, 250},
    {"CDBANCO", String, 3},   {"DTLANCAMENTO", DateTime}, {"CDFILIAL", String, 4},
};

// Adds the fields to the (closed) table, in the list's order.
void AddPacketFields(TClientDataSet& table, PacketFields fields);

}  // namespace svc::packets
