/*
 * Surrounds each test of the "Retorno" form with a fresh demo server and a scripted view for every
 * form. SetUp leaves the form pointer null: OpenRetorno has to run before the other helpers,
 * ImportDemo included, because they work through the open form.
 */
#include "tests/browser/form_fixture.h"

#include <cstdlib>

#include "services/forms/application.h"
#include "tests/browser/demo_import.h"

namespace browsertest {

void RetornoFormTest::SetUp() {
    ::setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
    server = std::make_unique<DemoServer>();
    svc::Application().SetViewFactory([this](svc::TForm& f) {
        auto view = std::make_unique<svc::TScriptedView>(f);
        // The script runs before the view is handed over, so a modal form finds its actions
        // already queued.
        if (auto it = scripts.find(f.Name()); it != scripts.end()) it->second(*view);
        return view;
    });
}

void RetornoFormTest::TearDown() {
    // What unloading the module does: the filter goes, and its unit forgets its criteria.
    if (Cli_rec00201::frmFiltroRetornoCNAB)
        svc::Application().Free(Cli_rec00201::frmFiltroRetornoCNAB);
    Cli_rec00201::Filtro = {};
    for (std::string* list : {&Cli_rec00201::stListOperador, &Cli_rec00201::stListCliente,
                              &Cli_rec00201::stListTpBx, &Cli_rec00201::stListCCorr})
        list->clear();
    // A test may have closed the form itself, so it is freed only while the application still owns
    // it.
    if (Cli_rec00200::frmRetornoCNAB && svc::Application().Owns(Cli_rec00200::frmRetornoCNAB))
        svc::Application().Free(Cli_rec00200::frmRetornoCNAB);
    // The factory captured this fixture and must not outlive it.
    svc::Application().SetViewFactory(nullptr);
    server.reset();
    ::unsetenv("XDG_CONFIG_HOME");
}

Cli_rec00200::TfrmRetornoCNAB& RetornoFormTest::OpenRetorno() {
    form = svc::Application().CreateForm<Cli_rec00200::TfrmRetornoCNAB>();
    Cli_rec00200::frmRetornoCNAB = form;
    Cli_rec00200::boIdCriado = true;
    form->Show();
    return *form;
}

void RetornoFormTest::LeaveCompanyPanel() {
    form->OperatorFocus(form->dbgPadrao);
}

void RetornoFormTest::ImportDemo() {
    ImportDemoReturn(form->netRetornoCNAB, DemoReturn(), DemoFile());
}

svc::TScriptedView& RetornoFormTest::ViewOf(svc::TForm& f) {
    return dynamic_cast<svc::TScriptedView&>(f.View());
}

}  // namespace browsertest
