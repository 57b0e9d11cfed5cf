// What the administration tests share: the first day's example files of docs/primeiro-dia
// and a picture of the receivables tables, to tell that a refused load wrote nothing.
#pragma once

#include <string>

#include "services/db/database.h"

namespace admintest {

// The kinds of `carregar` in the order the first day loads them.
inline constexpr const char* kFirstDayOrder[] = {"tipos-baixa", "tipos-ajuste", "empresas",
                                                 "filiais",     "bancos",       "ocorrencias-banco",
                                                 "contas",      "clientes",     "boletos"};
std::string FirstDayPath(const std::string& kind);
std::string FirstDayFile(const std::string& kind);

// Every row of the tables the administration writes, sorted, as text.
std::string Snapshot(svc::db::Connection& db);

}  // namespace admintest
