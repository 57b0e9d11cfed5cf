// The import form on a real application server over a fresh SQLite database with the
// demo data, logged in as "DEMO" for company "01", with a scripted view: a test drives the
// form as the operator would and reads what the view showed and what the database holds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "import/import_form.h"
#include "services/forms/scripted_view.h"
#include "services/net/net_connection.h"
#include "tests/browser/demo_server.h"
#include "tests/support/temp_dir.h"

namespace importflow {

class ImportFlowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The import form as Include opens it, activated (not modal, so a test can drive it).
    Cli_rec00202::TfrmImportaCNAB& OpenForm();
    svc::TScriptedView& View();

    // A return file in the test's directory.
    std::string WriteFile(const std::string& bytes, const std::string& name = "CN140325.RET");
    // The operator types the bank, then the file, then leaves the panel for the boleto
    // grid (which reads and validates).
    void ChooseBank(const std::string& code);
    void ChooseFile(const std::string& path);
    void LeavePanel();
    void ReadFile(const std::string& bank, const std::string& path);

    // The staged boletos as "line|situation|SITUACAO", in order.
    std::vector<std::string> Boletos();
    // Every error line as "line|text|flag", whatever the filter.
    std::vector<std::string> Errors();
    std::string Msg(const std::string& key) const { return form->Msg(key); }

    // Straight from the database.
    std::string DbText(const std::string& sql, const std::vector<std::string>& args = {});

    // What the views of forms already released had shown, in order.
    std::vector<std::string> releasedLog;
    std::vector<std::string> Released(const std::string& prefix) const;

    std::unique_ptr<browsertest::DemoServer> server;
    svc::TNetConnection net{"netTeste"};
    Cli_rec00202::TfrmImportaCNAB* form = nullptr;
    testsupport::TempDir dir{"retorno-importflow"};
};

}  // namespace importflow
