/*
 * Runs the import form against a live demo server and plays the operator on it. SetUp starts the
 * server, points net at it and installs the view factory, so forms are opened after that; OpenForm
 * then creates the form that the other helpers reach through form. The typing helpers move the
 * focus before entering text, because leaving a control is what sets off the form's checks.
 * Results are read from the live view, the form's datasets, the database, or releasedLog, which
 * receives a view's log once its form is gone.
 */
#include "tests/importflow/import_fixture.h"

#include "services/db/database.h"
#include "services/forms/application.h"
#include "services/util/morvala.h"
#include "tools/cnab_line.h"

namespace importflow {

namespace {

// A scripted view that hands what it saw on when its form goes.
class RecordingView : public svc::TScriptedView {
  public:
    RecordingView(svc::TForm& form, std::vector<std::string>& sink)
        : TScriptedView(form), sink_(sink) {}
    // The body runs before the base part is destroyed, so Log can still be read here.
    ~RecordingView() override { sink_.insert(sink_.end(), Log.begin(), Log.end()); }

  private:
    std::vector<std::string>& sink_;
};

}  // namespace

// Matches at position 0 only and cuts the prefix off: with "message: " the line "message: ok"
// yields "ok".
std::vector<std::string> ImportFlowTest::Released(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : releasedLog)
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

void ImportFlowTest::SetUp() {
    server = std::make_unique<browsertest::DemoServer>();
    net.Host = "127.0.0.1";
    net.Port = server->Port();
    net.SetSessionToken(svc::Morvala::SessionToken());
    svc::Application().SetViewFactory(
        [this](svc::TForm& f) { return std::make_unique<RecordingView>(f, releasedLog); });
}

void ImportFlowTest::TearDown() {
    // A form that closed itself leaves this pointer dangling, so the flag and Owns are asked
    // before Free.
    if (form && Cli_rec00202::boIdCriado && svc::Application().Owns(form))
        svc::Application().Free(form);
    Cli_rec00202::Initialization();
    // The installed lambda captures this, so it must not outlive the fixture.
    svc::Application().SetViewFactory(nullptr);
    server.reset();
}

Cli_rec00202::TfrmImportaCNAB& ImportFlowTest::OpenForm() {
    form = svc::Application().CreateForm<Cli_rec00202::TfrmImportaCNAB>();
    Cli_rec00202::frmImportaCNAB = form;
    Cli_rec00202::boIdCriado = true;
    form->Conexao = &net;
    form->medCdEmpresa.SetText("01");
    form->edtNmEmpresa.SetText("Empresa Demonstração Ltda");
    form->Show();
    return *form;
}

svc::TScriptedView& ImportFlowTest::View() {
    return dynamic_cast<svc::TScriptedView&>(form->View());
}

std::string ImportFlowTest::WriteFile(const std::string& bytes, const std::string& name) {
    const std::string path = dir.File(name).string();
    cnabgen::WriteFile(path, bytes);
    return path;
}

void ImportFlowTest::ChooseBank(const std::string& code) {
    form->OperatorFocus(form->medCdBanco);
    form->OperatorText(form->medCdBanco, code);
}

void ImportFlowTest::ChooseFile(const std::string& path) {
    form->OperatorFocus(form->medArquivo);
    form->OperatorText(form->medArquivo, path);
}

void ImportFlowTest::LeavePanel() {
    form->OperatorFocus(form->dbgBoleto);
}

void ImportFlowTest::ReadFile(const std::string& bank, const std::string& path) {
    ChooseBank(bank);
    ChooseFile(path);
    LeavePanel();
}

std::vector<std::string> ImportFlowTest::Boletos() {
    std::vector<std::string> out;
    auto& r = form->cdsRetorno;
    // Record numbers start at 1, hence the inclusive upper bound.
    for (int rec = 1; rec <= r.RecordCount(); ++rec)
        r.PeekRecord(rec, [&] {
            out.push_back(r.FieldByName("CDLINHA").DisplayText() + "|" +
                          r.FieldByName("IDSITUCNABR").AsString() + "|" +
                          r.FieldByName("SITUACAO").AsString());
        });
    return out;
}

std::vector<std::string> ImportFlowTest::Errors() {
    auto& e = form->cdsErro;
    // The form filters errors to the current boleto; the filter is lifted so that RecordCount
    // covers all lines, then put back as it was.
    const bool filtered = e.Filtered();
    e.SetFiltered(false);
    std::vector<std::string> out;
    for (int rec = 1; rec <= e.RecordCount(); ++rec)
        e.PeekRecord(rec, [&] {
            out.push_back(e.FieldByName("CDLINHA").DisplayText() + "|" +
                          e.FieldByName("DESCRICAO").AsString() + "|" +
                          e.FieldByName("CDGERAL").AsString());
        });
    e.SetFiltered(filtered);
    return out;
}

std::string ImportFlowTest::DbText(const std::string& sql, const std::vector<std::string>& args) {
    auto db = svc::db::Open(server->Url());
    auto statement = db->Prepare(sql);
    for (std::size_t i = 0; i < args.size(); ++i) statement->Bind(static_cast<int>(i) + 1, args[i]);
    // Gives the first column of the first row; no row at all also comes back as an empty string.
    return statement->Step() ? statement->Text(0) : std::string();
}

}  // namespace importflow
