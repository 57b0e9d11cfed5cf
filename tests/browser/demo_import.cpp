/*
 * Builds a bank return file in fixed-position lines and drives the real import form over it, with
 * a scripted view in place of a screen. The form works through the caller's connection, so the
 * server receives the same calls as from an operator. Success is judged from what the view logged,
 * and that log becomes the exception's text otherwise.
 */
#include "tests/browser/demo_import.h"

#include <fstream>
#include <stdexcept>

#include "import/import_form.h"
#include "services/forms/scripted_view.h"
#include "tools/itau_lines.h"

namespace browsertest {

namespace {

// Boleto 13 gives (10000 + 1781) / 100 = 117.81, the amount the first day's data holds for it.
double DemoValue(int n) {
    return (10000 + 137 * n) / 100.0;
}

// Zeros(13, 10) gives "0000000013". The number must fit in `width`, since the subtraction is
// unsigned.
std::string Zeros(int n, int width) {
    std::string text = std::to_string(n);
    return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

void WriteItauFile(const std::vector<DemoLine>& lines, const std::string& file) {
    using namespace cnabgen;
    // Binary mode keeps each "\r\n" as written on every platform.
    std::ofstream out(file, std::ios::binary);
    out << ItauHeader().str() << "\r\n";
    for (const DemoLine& l : lines) {
        // Only a settlement carries a paid amount; the other occurrences get zero there.
        const bool settled = l.occurrence == "06";
        out << ItauDetail()
                   .at(18, "1341")    // agency 1341-0
                   .at(24, "341000")  // account 000341000-1
                   .at(38, "0001")
                   .at(42, Zeros(l.boleto, 10))
                   .at(86, Zeros(l.boleto, 8) + " ")
                   .at(109, l.occurrence)
                   .at(111, ddmmyy(13, 3, 25))
                   .at(153, amount(DemoValue(l.boleto)))
                   .at(254, amount(settled ? DemoValue(l.boleto) : 0))
                   .at(296, ddmmyy(13, 3, 25))
                   .at(378, l.reasons + std::string(8 - l.reasons.size(), ' '))
                   .str()
            << "\r\n";
    }
    out << ItauTrailer().str() << "\r\n";
}

std::string Shown(const svc::TScriptedView& view) {
    std::string text;
    for (const std::string& line : view.Log) text += "\n  " + line;
    return text;
}

}  // namespace

std::vector<DemoLine> DemoReturn() {
    return {{13, "06", ""}, {43, "02", ""}, {73, "03", "0807"}, {103, "09", ""}};
}

void ImportDemoReturn(svc::TNetConnection& net, const std::vector<DemoLine>& lines,
                      const std::string& file) {
    WriteItauFile(lines, file);
    using Cli_rec00202::TfrmImportaCNAB;
    TfrmImportaCNAB form;
    svc::TScriptedView view(form);
    form.SetView(&view);
    form.Conexao = &net;
    TfrmImportaCNAB* previous = Cli_rec00202::frmImportaCNAB;
    Cli_rec00202::frmImportaCNAB = &form;  // the readers reach the form through it
    // Puts the previous form back even when the import throws, before `form` itself is destroyed.
    struct Restore {
        TfrmImportaCNAB* previous;
        ~Restore() { Cli_rec00202::frmImportaCNAB = previous; }
    } restore{previous};

    form.DoCreate();
    form.medCdEmpresa.SetText("01");
    form.OperatorActivate();
    // Moving the focus is what fires a field's exit handling, so the order of these steps matters.
    form.OperatorFocus(form.medCdBanco);
    form.OperatorText(form.medCdBanco, "341");
    form.OperatorFocus(form.medArquivo);
    form.OperatorText(form.medArquivo, file);
    form.OperatorFocus(form.dbgBoleto);  // leaving the panel reads and validates
    form.OperatorClick(form.sbtConfirma);
    if (!view.Errors().empty() || !view.Exceptions().empty() || view.Messages().empty())
        throw std::runtime_error("the demo import did not succeed:" + Shown(view));
    // The view is destroyed before the form, which must not keep a pointer to it.
    form.SetView(nullptr);
}

}  // namespace browsertest
