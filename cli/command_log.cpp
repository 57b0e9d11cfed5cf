// retorno log: a log file written by "Gerar Log" (a table's data packet), as a table or
// as JSON.
#include <cstdio>

#include "cli/commands.h"
#include "cli/dataset_output.h"
#include "services/util/number_format.h"

namespace cli {

// The argument and the flag are bound to the fields of o, so o must outlive the parse that fills
// it. The file check runs during that parse, so a missing file is a command-line error and RunLog
// is not reached.
CLI::App* AddLog(CLI::App& app, LogOptions& o) {
    CLI::App* cmd = app.add_subcommand("log", "Mostra um arquivo de log (.cds) da importação");
    cmd->add_option("arquivo", o.arquivo, "Arquivo de log")->required()->check(CLI::ExistingFile);
    cmd->add_flag("--json", o.json, "Saída em JSON");
    return cmd;
}

int RunLog(const LogOptions& o) {
    svc::TClientDataSet table;
    table.LoadFromFile(o.arquivo);

    if (o.json) {
        JsonOut out(stdout);
        out.BeginObject();
        out.Key("fields");
        WriteFieldsJson(out, table);
        out.Key("records");
        WriteRecordsJson(out, table);
        out.EndObject();
        out.Flush();
        // The newline goes straight to stdout while the writer holds its text back; without the
        // Flush before it, it could land ahead of the document.
        std::fputc('\n', stdout);
        return 0;
    }

    // Fields without a value in any record would only widen the table.
    std::vector<int> used;
    for (int i = 0; i < table.FieldCount(); ++i) {
        bool any = false;
        // Records count from 1, fields from 0; the search for field i ends at the first record
        // with a value in it.
        for (int rec = 1; rec <= table.RecordCount() && !any; ++rec)
            table.PeekRecord(rec, [&] { any = !table.Fields(i).IsNull(); });
        if (any) used.push_back(i);
    }
    std::vector<Column> columns;
    for (int i : used)
        columns.push_back(
            {table.Fields(i).FieldName(), table.Fields(i).DataType() == svc::FieldType::Float});
    std::vector<std::vector<std::string>> rows;
    for (int rec = 1; rec <= table.RecordCount(); ++rec)
        table.PeekRecord(rec, [&] {
            std::vector<std::string> row;
            // Cells follow the order of used, as the titles do: with used {0, 3} the second cell
            // holds field 3. A null still adds an empty cell, or later values would slide under
            // the wrong title.
            for (int i : used) {
                const svc::TField& f = table.Fields(i);
                if (f.IsNull())
                    row.emplace_back();
                else if (f.DataType() == svc::FieldType::Float)
                    row.push_back(svc::SysUtils::FormatFloat("#,##0.00", f.AsFloat()));
                else
                    row.push_back(f.AsString());
            }
            rows.push_back(std::move(row));
        });
    std::printf("%s: %d registros\n", o.arquivo.c_str(), table.RecordCount());
    PrintTable(stdout, columns, rows);
    return 0;
}

}  // namespace cli
