/*
 * Writes the confirmation flag and the three tables as key and value pairs; the caller opens and
 * closes the surrounding object.
 */
#include "cli/reading_json.h"

#include "cli/dataset_output.h"

namespace cli {

void WriteReadingJson(JsonOut& out, Cli_rec00202::ImportStaging& form) {
    out.Key("boConfirma");
    out.Bool(form.boConfirma);
    out.Key("cdsRetorno");
    WriteRecordsJson(out, form.cdsRetorno);
    out.Key("cdsErro");
    WriteRecordsJson(out, form.cdsErro);
    out.Key("cdsBolCartorio");
    WriteRecordsJson(out, form.cdsBolCartorio);
}

}  // namespace cli
