// What is wrong in a file given to `retorno-server carregar`: each finding names the line
// and, where it is one cell, the column; the words come last (Describe), in Portuguese.
#pragma once

#include <string>
#include <vector>

namespace retorno_server::admin {

enum class Problem {
    EmptyFile,          // no header line
    NoRows,             // a header and nothing else
    OpenQuote,          // a quoted cell that never closes
    UnknownColumn,      // {name, the layout's columns}
    RepeatedColumn,     // {name}
    MissingColumn,      // {name}
    CellCount,          // {cells on the line, cells of the header}
    Blank,              // a required cell left empty
    TooLong,            // {value, maximum characters}
    BadAmount,          // {value}
    TooManyDecimals,    // {value}
    NotPositive,        // {value}
    BadDate,            // {value}
    DueBeforeIssue,     // {due date, issue date}
    BadFlag,            // {value, the letters allowed}
    DuplicateKey,       // {line where the key came first}
    UnknownReference,   // {what, value, "o" or "a" as the noun takes it}
    OtherCompany,       // {what, value, its company, the row's company}
    Conflict,           // {what, the earlier line that says otherwise}
    ChangedRegistered,  // {what, column, value held}: registered otherwise, cannot change
    LockedBoleto,       // the boleto was touched by a return or a settlement
    NoAccountForRemittance,
    OccurrenceOfOccurrence,  // an occurrence code ("O") that names an occurrence of its own
};

struct LoadFinding {
    int line = 0;
    int column = 0;          // 1-based position in the file; 0: the whole line
    std::string columnName;  // as the layout names it; empty with column 0
    Problem problem;
    std::vector<std::string> args;
};

// "linha 4, coluna 3 (VRFINALBREC): valor inválido "12,345": ..."
std::string Describe(const LoadFinding& finding);

}  // namespace retorno_server::admin
