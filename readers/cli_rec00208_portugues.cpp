// Portugues (bank "069"): the family's full layout; takes the return type chosen in the
// import form.
#include "readers/engine.h"
#include "readers/portugues_family.h"
#include "readers/reader_entry.h"

namespace Cli_rec00208 {

using namespace readers;

namespace {

SituationTable Situations() {
    SituationTable t;
    t.rows = {
        {{"09"}, "00"},
        {{"02", "14", "19", "23"}, "20"},
        {{"03", "24", "27", "30", "32"}, "01"},
        {{"06", "17"}, "90"},
    };
    t.otherwise = "10";
    // Every call of the routine writes the protest indicator, whatever the code.
    t.protestEveryCall = true;
    t.protestYes = {"19", "23"};
    return t;
}

}  // namespace

const ReaderDescription& Description() {
    static const ReaderDescription d = PortuguesFamilyDescription({
        .entry = "Retorno_Portugues",
        .bank = "069",
        .situations = Situations(),
    });
    return d;
}

void Retorno_Portugues(bool boCobranca) {
    ReadReturn(ImportForm(), Description(), boCobranca);
}

}  // namespace Cli_rec00208
