// The "Retorno" form on a real demo server, every form with a scripted view: a test
// drives the forms as the operator would and reads what each view showed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "browser/retorno_form.h"
#include "filter/filtro_form.h"
#include "services/forms/scripted_view.h"
#include "tests/browser/demo_server.h"
#include "tests/support/temp_dir.h"

namespace browsertest {

class RetornoFormTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the "Retorno" form as the module does.
    Cli_rec00200::TfrmRetornoCNAB& OpenRetorno();
    // The operator leaves the company panel for the list of returns.
    void LeaveCompanyPanel();
    // Imports the demo return (see demo_import.h) through the form's own connection.
    void ImportDemo();
    // Where the demo return file is written.
    std::string DemoFile() const { return files_.File("CN130325.RET").string(); }

    static svc::TScriptedView& ViewOf(svc::TForm& form);
    svc::TScriptedView& View() { return ViewOf(*form); }
    svc::TScriptedView& FilterView() { return ViewOf(*Cli_rec00201::frmFiltroRetornoCNAB); }

    // Runs on the scripted view of every form of that name as it is created (the import
    // form is created and shown modally in one go).
    std::map<std::string, std::function<void(svc::TScriptedView&)>> scripts;

    std::unique_ptr<DemoServer> server;
    Cli_rec00200::TfrmRetornoCNAB* form = nullptr;

  private:
    testsupport::TempDir config_{"retorno-browser-config"};
    testsupport::TempDir files_{"retorno-browser-files"};
};

}  // namespace browsertest
