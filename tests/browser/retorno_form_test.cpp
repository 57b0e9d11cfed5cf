/*
 * Drives the "Retorno" form with operator actions against the demo server, then checks the
 * controls, the datasets, the scripted view's log and the server's call counts. Most tests open
 * the form, import the demo return over the form's own connection and then leave the company
 * panel, which checks the company and loads the list. The order matters: a return imported after
 * the panel was left is not listed until something reloads the list. Server and form are new for
 * each test, so calls can be counted from zero.
 */
#include "browser/retorno_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "filter/filtro_form.h"
#include "import/import_form.h"
#include "tests/browser/demo_import.h"
#include "tests/browser/form_fixture.h"
#include "tools/itau_lines.h"

namespace browsertest {
namespace {

using svc::TModalResult;
using Strings = std::vector<std::string>;

class RetornoForm : public RetornoFormTest {
  protected:
    // The list of returns after the demo import, on the boletos page.
    void OpenOnBoletos() {
        OpenRetorno();
        ImportDemo();
        LeaveCompanyPanel();
        // ASSERT_EQ ends only this helper, not the test that called it; the failure is still
        // recorded.
        ASSERT_EQ(form->cdsCnabRec.RecordCount(), 1);
        form->OperatorMenu(form->mnuBoletos);
        ASSERT_EQ(form->pgcPadrao.ActivePage(), &form->tshBoletos);
    }
    // Moves to the boleto of demo number n.
    void GoToBoleto(int n) {
        auto& cds = form->cdsBoletReceber;
        // Ten digits and the terminating null: 43 becomes "0000000043", the text NRLANBOLREC holds
        // for it.
        char number[11];
        std::snprintf(number, sizeof number, "%010d", n);
        for (int r = 1; r <= cds.RecordCount(); ++r) {
            // Moves through the grid as the operator would, not with the dataset's own calls, so
            // the cancel button and the occurrences can be checked for the boleto reached. Record
            // numbers start at 1.
            form->OperatorRecord(form->DBGrid2, r);
            if (cds.FieldByName("NRLANBOLREC").AsString() == number) return;
        }
        FAIL() << "boleto " << n << " is not in the return";
    }
};

TEST_F(RetornoForm, StartsOnTheLoggedInCompanyWithTheListClosed) {
    OpenRetorno();
    EXPECT_EQ(form->Caption(), "Retorno");
    EXPECT_EQ(form->lblCodTela.Caption(), "REC00200");
    EXPECT_TRUE(form->netRetornoCNAB.Connected());
    EXPECT_EQ(form->medCdEmpresa.Text(), "01");
    EXPECT_EQ(form->edtNmEmpresa.Text(), "Empresa Demonstração Ltda");
    EXPECT_EQ(form->ActiveControl(), &form->medCdEmpresa);
    EXPECT_FALSE(form->cdsCnabRec.Active());
    EXPECT_FALSE(form->sbtFiltro.Enabled());
    EXPECT_FALSE(form->mnuFiltro.Enabled());
    EXPECT_FALSE(form->sbtIncluir.Enabled());
    EXPECT_FALSE(form->mnuBoletos.Enabled());
    EXPECT_FALSE(form->sbtCancelaRetorno.Visible());
    // Opening the form fills in the company but reads no returns; the first read waits until the
    // company panel is left.
    EXPECT_EQ(server->Calls("GetCNABRec"), 0);
    EXPECT_TRUE(View().Errors().empty());
}

TEST_F(RetornoForm, LeavingTheCompanyPanelLoadsTheReturnsThroughTheHiddenFilter) {
    OpenRetorno();
    ImportDemo();
    // The code is typed without its leading zero. Leaving the panel has to turn "1" into "01" and
    // look the name up again, which is checked below.
    form->OperatorText(form->medCdEmpresa, "1");
    EXPECT_EQ(form->edtNmEmpresa.Text(), "");  // a new code forgets the old name
    LeaveCompanyPanel();

    EXPECT_EQ(form->medCdEmpresa.Text(), "01");
    EXPECT_EQ(form->edtNmEmpresa.Text(), "Empresa Demonstração Ltda");
    EXPECT_EQ(form->ActiveControl(), &form->dbgPadrao);
    EXPECT_EQ(server->Calls("GetCNABRec"), 1);
    ASSERT_TRUE(Cli_rec00201::frmFiltroRetornoCNAB);
    EXPECT_FALSE(Cli_rec00201::frmFiltroRetornoCNAB->Showing());
    // The filter form exists only to supply the criteria of the first load. A "show" or "modal"
    // line in its log would mean that the operator had seen it.
    for (const std::string& line : FilterView().Log) {
        EXPECT_NE(line, "show");
        EXPECT_NE(line, "modal");
    }
    ASSERT_EQ(form->cdsCnabRec.RecordCount(), 1);
    EXPECT_EQ(form->cdsCnabRec.FieldByName("DSARQCNABREC").AsString(), DemoFile());
    EXPECT_EQ(form->cdsCnabRec.FieldByName("NMOPERADOR").AsString(), "Operador de Demonstração");
    // Friday 14/03/2025, the processing date of the import.
    EXPECT_EQ(form->medDtCnab.Text().substr(0, 15), "sex 14/03/2025 ");
    EXPECT_EQ(form->cdsCnabRec.FieldByName("DTCNABREC").DisplayText(), form->medDtCnab.Text());
    EXPECT_EQ(form->dbeNavegador.Text(),
              form->cdsCnabRec.FieldByName("DTCNABREC").AsString() + " - Operador de Demonstração");

    EXPECT_TRUE(form->sbtFiltro.Enabled());
    EXPECT_TRUE(form->mnuFiltro.Enabled());
    EXPECT_TRUE(form->sbtIncluir.Enabled());
    EXPECT_TRUE(form->sbtProcurar.Enabled());
    // Changing and excluding stay disabled even with a return on screen.
    EXPECT_FALSE(form->sbtAlterar.Enabled());
    EXPECT_FALSE(form->sbtExcluir.Enabled());
    for (svc::TTabSheet* page : {&form->tshFolhaDados, &form->tshFormulario, &form->tshBoletos})
        EXPECT_TRUE(page->Enabled()) << page->Name();
    EXPECT_TRUE(form->mnuBoletos.Enabled());
}

TEST_F(RetornoForm, RefusedCompanyKeepsTheFocusInThePanelAndTheListClosed) {
    struct Case {
        std::string typed, shownAs, error;
    };
    // Company 02 exists but DEMO may not work for it, and 99 is not in the database. The typed
    // code is padded before the refusal, so "2" is shown as "02", while a blank ends up as an
    // empty text and not as "00".
    const Case cases[] = {
        {"2", "02", "Empresa não relacionada ao operador logado."},
        {"99", "99", "Empresa não cadastrada."},
        {" ", "", "Empresa deve ser informada."},
    };
    OpenRetorno();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Every pass runs on the same form, so the log is emptied to leave only this case's error
        // to compare.
        View().Log.clear();
        form->OperatorText(form->medCdEmpresa, c.typed);
        LeaveCompanyPanel();
        EXPECT_EQ(View().Errors(), Strings{c.error});
        EXPECT_EQ(form->medCdEmpresa.Text(), c.shownAs);
        EXPECT_EQ(form->ActiveControl(), &form->medCdEmpresa);
        EXPECT_FALSE(form->cdsCnabRec.Active());
        EXPECT_FALSE(form->sbtFiltro.Enabled());
        EXPECT_FALSE(form->sbtIncluir.Enabled());
    }
    EXPECT_EQ(server->Calls("GetCNABRec"), 0);
    // The company is checked before the filter form is created, so a refusal leaves no hidden
    // filter behind.
    EXPECT_FALSE(Cli_rec00201::frmFiltroRetornoCNAB);
}

TEST_F(RetornoForm, TheCompanyLookupOffersEveryCompanyAndCopiesThePick) {
    OpenRetorno();
    // Stands in for the operator in the search window: it moves to the last company, 02, and
    // returns true to accept it. The form then copies the code and the name of the current record.
    View().ProcuraAnswers = {[](svc::TClientDataSet& t) {
        EXPECT_EQ(t.RecordCount(), 2);  // all companies, not only the current one
        t.Last();
        return true;
    }};
    form->OperatorClick(form->btpEmpresa);
    EXPECT_EQ(View().Log.back(), "procura: Empresa");
    EXPECT_EQ(form->medCdEmpresa.Text(), "02");
    EXPECT_EQ(form->edtNmEmpresa.Text(), "Comercial Exemplo S.A.");
    // The lookup offers companies the operator may not use. The refusal comes only on leaving the
    // panel, just as for a typed code.
    LeaveCompanyPanel();  // DEMO may not work for it
    EXPECT_EQ(View().Errors(), Strings{"Empresa não relacionada ao operador logado."});
}

TEST_F(RetornoForm, ReenteringThePanelClosesTheListUntilItIsLeftAgain) {
    OpenRetorno();
    ImportDemo();
    LeaveCompanyPanel();
    // Leaves the first page on purpose, so that the return to tshFolhaDados below is a visible
    // effect of entering the panel again.
    form->OperatorMenu(form->mnuFormulario);
    ASSERT_EQ(form->pgcPadrao.ActivePage(), &form->tshFormulario);
    form->OperatorFocus(form->medCdEmpresa);
    EXPECT_FALSE(form->cdsCnabRec.Active());
    EXPECT_EQ(form->pgcPadrao.ActivePage(), &form->tshFolhaDados);
    EXPECT_TRUE(form->mnuFolhaDados.Checked());
    EXPECT_FALSE(form->sbtFiltro.Enabled());
    EXPECT_FALSE(form->sbtIncluir.Enabled());
    EXPECT_TRUE(form->tshFolhaDados.Enabled());
    LeaveCompanyPanel();
    EXPECT_EQ(form->cdsCnabRec.RecordCount(), 1);
    // One read for each time the panel was left; entering it again only closes the list.
    EXPECT_EQ(server->Calls("GetCNABRec"), 2);
}

TEST_F(RetornoForm, AnEmptyListDisablesThePagesAndTheirMenuItems) {
    OpenRetorno();
    LeaveCompanyPanel();
    // Open but empty is a different state from closed: the pages and the search are disabled, yet
    // the filter stays enabled, whereas with a closed list the filter is disabled too.
    ASSERT_TRUE(form->cdsCnabRec.Active());
    EXPECT_TRUE(form->cdsCnabRec.IsEmpty());
    for (svc::TTabSheet* page : {&form->tshFolhaDados, &form->tshFormulario, &form->tshBoletos})
        EXPECT_FALSE(page->Enabled()) << page->Name();
    for (svc::TMenuItem* item : {&form->mnuFolhaDados, &form->mnuFormulario, &form->mnuBoletos})
        EXPECT_FALSE(item->Enabled()) << item->Name();
    EXPECT_FALSE(form->sbtProcurar.Enabled());
    EXPECT_EQ(form->medDtCnab.Text(), "");
    EXPECT_TRUE(form->sbtFiltro.Enabled());  // another filter may find some
}

TEST_F(RetornoForm, BoletosShowTheirSituationsInColourAndEachBoletosOccurrences) {
    OpenOnBoletos();
    auto& cds = form->cdsBoletReceber;
    ASSERT_EQ(cds.RecordCount(), 4);
    EXPECT_TRUE(form->mnuBoletos.Checked());
    EXPECT_FALSE(form->mnuFolhaDados.Checked());
    EXPECT_TRUE(form->sbtCancelaRetorno.Visible());
    EXPECT_TRUE(form->sbtProcurar.Enabled());

    const svc::TColumn& situation = form->DBGrid2.Columns.back();
    ASSERT_EQ(situation.FieldName, "IDSITUCNABR");
    EXPECT_EQ(form->DBGrid2.TitleOf(situation), "Situação CNAB");
    struct Row {
        int boleto;
        const char* text;
        svc::TColor colour;
        bool cancellable;
        Strings occurrences;
    };
    // The colours are TColor values with blue in the high byte, then green, then red: 32768 is
    // 0x008000, green; 8421376 is 0x808000, blue and green at 128 each, so teal; 255 is pure red.
    // The occurrences are a flat list of code and description in turn, so the two of boleto 73
    // give four strings.
    const Row rows[] = {
        {13, "Baixado via CNAB", 32768, false, {}},
        {43, "Retorno OK", 8421376, true, {}},
        {73,
         "Retorno com Erro",
         255,
         true,
         {"0308", "Entrada rejeitada - Nosso número inválido", "0307",
          "Entrada rejeitada - Agência, conta ou dígito inválido"}},
        {103, "Não Agendado", svc::clDefault, true, {}},  // written off
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.boleto);
        GoToBoleto(row.boleto);
        // DrawCell draws for the current record, so GoToBoleto has to come first.
        svc::TCellDraw cell = form->DBGrid2.DrawCell(situation);
        EXPECT_EQ(cell.Text, row.text);
        EXPECT_EQ(cell.FontColor, row.colour);
        EXPECT_EQ(cell.TextLeft, 3);
        EXPECT_EQ(cell.TextTop, 3);
        EXPECT_EQ(form->sbtCancelaRetorno.Enabled(), row.cancellable);
        Strings occurrences;
        auto& err = form->cdsErrCNABBolR;
        for (err.First(); !err.Eof(); err.Next()) {
            occurrences.push_back(err.FieldByName("CDERCNABBOLR").AsString());
            occurrences.push_back(err.FieldByName("DSERRCNABR").AsString());
        }
        EXPECT_EQ(occurrences, row.occurrences);
    }
    // The loop left the grid on boleto 103, so this is that boleto's amount.
    EXPECT_EQ(form->DBGrid2.DrawCell(form->DBGrid2.Columns[3]).Text, "241,11");  // 100 + 103 × 1,37
    EXPECT_EQ(form->dbgErrCNAB.TitleOf(form->dbgErrCNAB.Columns[1]), "Descrição da Ocorrência");
}

TEST_F(RetornoForm, ASettledBoletoCannotBeCancelledFromItsReturn) {
    OpenOnBoletos();
    GoToBoleto(13);
    ASSERT_FALSE(form->sbtCancelaRetorno.Enabled());
    // The click on the disabled button must do nothing at all: no question to the operator and no
    // call to the server.
    form->OperatorClick(form->sbtCancelaRetorno);
    EXPECT_TRUE(View().Messages().empty());
    EXPECT_EQ(server->Calls("SetCancBolRetorno"), 0);
}

TEST_F(RetornoForm, ABoletoALaterReturnHoldsCanOnlyBeCancelledFromThatOne) {
    OpenRetorno();
    ImportDemo();
    // A later return rejects boleto 43 again: it is in that one now.
    ImportDemoReturn(form->netRetornoCNAB, {{43, "03", "08"}},
                     (std::filesystem::path(DemoFile()).parent_path() / "CN140325.RET").string());
    // The panel is left only after both imports, so a single load brings both returns.
    LeaveCompanyPanel();
    ASSERT_EQ(form->cdsCnabRec.RecordCount(), 2);
    form->OperatorMenu(form->mnuBoletos);

    struct Case {
        int list;  // the return on screen
        int boleto;
        bool cancellable;
    };
    // Return 1 is the demo import and return 2 the later one. Boleto 43 appears in both but is
    // held by 2, so it can be cancelled only there; boleto 73 is only in return 1 and can still be
    // cancelled from it.
    for (const Case& c : {Case{1, 43, false}, Case{1, 73, true}, Case{2, 43, true}}) {
        SCOPED_TRACE(std::to_string(c.list) + ": " + std::to_string(c.boleto));
        form->OperatorRecord(form->dbgPadrao, c.list);
        ASSERT_EQ(form->cdsCnabRec.FieldByName("NRCNABREC").AsString(),
                  "000000000" + std::to_string(c.list));
        GoToBoleto(c.boleto);
        EXPECT_EQ(form->sbtCancelaRetorno.Enabled(), c.cancellable);
    }
}

TEST_F(RetornoForm, CancellingABoletoAsksFirstAndAnsweringCancelCallsNothing) {
    OpenOnBoletos();
    GoToBoleto(43);
    // Opening the boletos page has already read them, so the check is that this count does not
    // change, not that it is zero.
    const int boletoReads = server->Calls("GetBoletos");
    View().MessageAnswers = {TModalResult::Cancel};
    form->OperatorClick(form->sbtCancelaRetorno);
    EXPECT_EQ(View().Messages(), Strings{"Confirma o cancelamento do boleto do retorno?"});
    EXPECT_EQ(View().LastType, svc::TMsgDlgType::Confirmation);
    EXPECT_EQ(View().LastButtons, svc::mbOK | svc::mbCancel);
    EXPECT_EQ(server->Calls("SetCancBolRetorno"), 0);
    EXPECT_EQ(server->Calls("GetBoletos"), boletoReads);
    EXPECT_FALSE(View().Busy);
    EXPECT_EQ(form->cdsBoletReceber.RecordCount(), 4);
}

TEST_F(RetornoForm, CancellingABoletoTakesItOutOfTheReturnUnderTheBusyAnimation) {
    OpenOnBoletos();
    GoToBoleto(43);
    View().Log.clear();
    // Two answers are needed: the first OK confirms the question, the second closes the success
    // message.
    View().MessageAnswers = {TModalResult::OK, TModalResult::OK};
    form->OperatorClick(form->sbtCancelaRetorno);

    EXPECT_EQ(server->Calls("SetCancBolRetorno"), 1);
    // Entry 0 is the question. The animation starts only after the operator agrees, is still on
    // while the success message is shown, and goes off as the last step.
    EXPECT_EQ(View().Log.at(1), "busy: Cancelando retorno");
    EXPECT_EQ(View().Log.at(2), "message: Boleto foi cancelado do retorno com sucesso.");
    EXPECT_EQ(View().Log.back(), "busy off");
    EXPECT_FALSE(View().Busy);
    EXPECT_EQ(View().LastButtons, svc::mbOK);
    auto& cds = form->cdsBoletReceber;
    // The boletos are read again after the cancellation: of the four, 43 is gone and three remain.
    ASSERT_EQ(cds.RecordCount(), 3);
    for (cds.First(); !cds.Eof(); cds.Next())
        EXPECT_NE(cds.FieldByName("NRLANBOLREC").AsString(), "0000000043");
}

TEST_F(RetornoForm, AServerFailureWhileCancellingHidesTheAnimationAndIsReported) {
    OpenOnBoletos();
    GoToBoleto(73);
    form->netRetornoCNAB.SetSessionToken("0000");  // the server no longer knows the session
    View().Log.clear();
    // One answer is enough, since the failure must come after the question and before any success
    // message.
    View().MessageAnswers = {TModalResult::OK};
    form->OperatorClick(form->sbtCancelaRetorno);
    EXPECT_FALSE(View().Busy);
    ASSERT_EQ(View().Exceptions().size(), 1u);
    EXPECT_TRUE(View().Messages().size() == 1);  // only the question: no success message
    // A request with an unknown session is refused before it counts as a call of the method.
    EXPECT_EQ(server->Calls("SetCancBolRetorno"), 0);
}

TEST_F(RetornoForm, IncludeReloadsReturnsAndBoletosEvenWhenTheImportWasCancelled) {
    OpenOnBoletos();
    Strings company;
    // The import form is created and run modally inside the click on sbtIncluir, so its script has
    // to be in place before that click. The values are copied out to company because the form no
    // longer exists when the click returns.
    scripts["frmImportaCNAB"] = [&](svc::TScriptedView& v) {
        v.ModalActions.push_back([&](svc::TForm& f) {
            auto& import = dynamic_cast<Cli_rec00202::TfrmImportaCNAB&>(f);
            company = {import.medCdEmpresa.Text(), import.edtNmEmpresa.Text()};
            import.OperatorClick(import.sbtCancel);
        });
    };
    // The counts are taken just before the click, so that only the reload it causes is measured.
    const int returns = server->Calls("GetCNABRec");
    const int boletos = server->Calls("GetBoletos");
    form->OperatorClick(form->sbtIncluir);
    EXPECT_EQ(company, (Strings{"01", "Empresa Demonstração Ltda"}));
    EXPECT_EQ(Cli_rec00202::stNrInsJurEmpr, "");
    EXPECT_FALSE(Cli_rec00202::boIdCriado);      // the import form is gone
    EXPECT_EQ(server->Calls("ImportaCNAB"), 1);  // the demo import only
    EXPECT_EQ(server->Calls("GetCNABRec"), returns + 1);
    // Only an increase is required here, whereas the list of returns above must be read exactly
    // once more.
    EXPECT_GT(server->Calls("GetBoletos"), boletos);
    EXPECT_EQ(form->cdsCnabRec.RecordCount(), 1);
    EXPECT_TRUE(View().Exceptions().empty());
}

TEST_F(RetornoForm, AReturnImportedThroughIncludeIsListedAtOnce) {
    OpenRetorno();
    LeaveCompanyPanel();
    ASSERT_TRUE(form->cdsCnabRec.IsEmpty());
    // An Itaú return naming demo boleto 133 (bank 341, branch 0001): entry confirmed.
    testsupport::TempDir dir;
    const std::string file = dir.File("CN140325.RET").string();
    {
        // Binary mode keeps each "\r\n" as written on every platform.
        std::ofstream out(file, std::ios::binary);
        // The amount 282.21 is that of boleto 133 by the demo rule: 100 + 133 × 1.37 = 100 +
        // 182.21.
        out << cnabgen::ItauHeader().str() << "\r\n"
            << cnabgen::ItauDetail()
                   .at(18, "1341")
                   .at(24, "341000")
                   .at(42, "0000000133")
                   .at(86, "00000133")
                   .at(109, "02")
                   .at(153, cnabgen::amount(282.21))
                   .at(254, cnabgen::amount(0))
                   .str()
            << "\r\n"
            << cnabgen::ItauTrailer().str() << "\r\n";
    }
    scripts["frmImportaCNAB"] = [&](svc::TScriptedView& v) {
        // The steps keep the operator's order: the bank and the file are entered first, then the
        // move to the boletos grid makes the form read the file, and only then can the import be
        // confirmed.
        v.ModalActions.push_back([&](svc::TForm& f) {
            auto& import = dynamic_cast<Cli_rec00202::TfrmImportaCNAB&>(f);
            import.OperatorFocus(import.medCdBanco);
            import.OperatorText(import.medCdBanco, "341");
            import.OperatorFocus(import.medArquivo);
            import.OperatorText(import.medArquivo, file);
            import.OperatorFocus(import.dbgBoleto);  // reads and validates
            import.OperatorClick(import.sbtConfirma);
        });
    };
    form->OperatorMenu(form->mnuIncluir);
    // No demo import ran in this test, so the single call is the one made by the import form.
    EXPECT_EQ(server->Calls("ImportaCNAB"), 1);
    ASSERT_EQ(form->cdsCnabRec.RecordCount(), 1);
    EXPECT_EQ(form->cdsCnabRec.FieldByName("DSARQCNABREC").AsString(), file);
    EXPECT_EQ(form->cdsCnabRec.FieldByName("CDBANCO").AsString(), "341");
    EXPECT_TRUE(View().Exceptions().empty());
}

TEST_F(RetornoForm, VerifyReloadsWithTheStoredCriteriaAndFilterShowsTheFilter) {
    OpenRetorno();
    LeaveCompanyPanel();
    EXPECT_TRUE(form->cdsCnabRec.IsEmpty());
    // The list was loaded before this import and does not notice it. The new return appears only
    // when sbtVerificar reads again, the second GetCNABRec call after the one made on leaving the
    // panel.
    ImportDemo();
    form->OperatorClick(form->sbtVerificar);
    EXPECT_EQ(form->cdsCnabRec.RecordCount(), 1);
    EXPECT_EQ(server->Calls("GetCNABRec"), 2);

    // Ctrl+L is the filter's shortcut, sent from whichever control has the focus. The filter had
    // stayed hidden until now, so "modal" is the first line of its log.
    ASSERT_TRUE(form->OperatorKeyDown(form->ActiveControl(), 'L', svc::ssCtrl));
    EXPECT_EQ(FilterView().Log.front(), "modal");
    EXPECT_EQ(server->Calls("GetCNABRec"), 2);  // closed without confirming
}

TEST_F(RetornoForm, SearchRunsOverTheTableOfThePage) {
    OpenOnBoletos();
    // Record 3 is boleto 73, the one with two occurrences, so the detail count below shows that
    // the occurrences moved along with the pick.
    View().ProcuraAnswers = {[](svc::TClientDataSet& t) {
        t.SetRecNo(3);
        return true;
    }};
    form->OperatorClick(form->sbtProcurar);
    EXPECT_EQ(form->ActiveControl(), &form->DBGrid2);
    EXPECT_EQ(form->cdsBoletReceber.RecNo(), 3);
    EXPECT_EQ(form->cdsErrCNABBolR.RecordCount(), 2);  // the occurrences followed the pick

    form->OperatorMenu(form->mnuFolhaDados);
    EXPECT_FALSE(form->sbtCancelaRetorno.Visible());
    View().ProcuraAnswers = {[](svc::TClientDataSet& t) { return t.Name() == "cdsCnabRec"; }};
    form->OperatorClick(form->sbtProcurar);
    EXPECT_EQ(View().Unanswered, 0);
}

TEST_F(RetornoForm, ChecksOfAReturnBeingEditedShowTheRecordPage) {
    OpenRetorno();
    ImportDemo();
    LeaveCompanyPanel();
    testsupport::TempDir dir;
    const std::string existing = dir.File("CN.RET").string();
    std::ofstream(existing) << "0\n";

    // Only an inserted return opens its bank and file to the operator.
    EXPECT_FALSE(form->dbeCdBanco.Enabled());
    // While a record is being inserted, the filter and the company code are locked, so the list
    // cannot be changed under the edit.
    form->cdsCnabRec.Append();
    EXPECT_TRUE(form->dbeCdBanco.Enabled());
    EXPECT_FALSE(form->sbtFiltro.Enabled());
    EXPECT_FALSE(form->medCdEmpresa.Enabled());
    form->OperatorMenu(form->mnuFormulario);

    form->OperatorFocus(form->dbeCdBanco);
    form->OperatorText(form->dbeCdBanco, "41");
    // Moving the focus to the file leaves the bank field, which pads "41" to "041", copies it to
    // CDBANCCNAB and looks up the bank's name.
    form->OperatorFocus(form->dbeArquivo);
    EXPECT_EQ(form->cdsCnabRec.FieldByName("CDBANCO").AsString(), "041");
    EXPECT_EQ(form->cdsCnabRec.FieldByName("CDBANCCNAB").AsString(), "041");
    EXPECT_FALSE(form->cdsCnabRec.FieldByName("NMBANCO").IsNull());
    // The name is checked right after the typing, with no move of the focus: another code is
    // enough to clear it.
    form->OperatorText(form->dbeCdBanco, "998");
    EXPECT_TRUE(form->cdsCnabRec.FieldByName("NMBANCO").IsNull());

    struct Case {
        std::string bank, file, error;
        svc::TWinControl* focus;
    };
    // Each case has one thing wrong. The third has neither directory nor file and must report the
    // directory; the fourth uses a directory that exists, so that only the file is missing.
    const Case cases[] = {
        {"", existing, "Banco deve ser informado.", &form->dbeCdBanco},
        {"341", "", "Arquivo deve ser informado.", &form->dbeArquivo},
        {"341", (dir.Path() / "nada" / "CN.RET").string(), "Diretório não existe.",
         &form->dbeArquivo},
        {"341", dir.File("outro.ret").string(), "Arquivo não existe.", &form->dbeArquivo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        form->cdsCnabRec.FieldByName("CDBANCO").SetString(c.bank);
        form->cdsCnabRec.FieldByName("DSARQCNABREC").SetString(c.file);
        // Starts from the list page, so the refused confirmation has to bring the record page
        // forward before it can focus the wrong field.
        form->OperatorMenu(form->mnuFolhaDados);
        View().Log.clear();
        form->OperatorClick(form->sbtConfirmar);
        EXPECT_EQ(View().Errors(), Strings{c.error});
        EXPECT_EQ(form->pgcPadrao.ActivePage(), &form->tshFormulario);
        EXPECT_EQ(form->ActiveControl(), c.focus);
        // A refused confirmation keeps the record in edit, which also lets the next case set its
        // values.
        EXPECT_TRUE(form->cdsCnabRec.Editing());
    }

    View().FileAnswers = {existing};
    form->OperatorClick(form->btpArquivo);
    EXPECT_EQ(View().LastFileDialog.Title, "Abrir");
    ASSERT_EQ(View().LastFileDialog.Filters.size(), 2u);
    EXPECT_EQ(View().LastFileDialog.Filters[0].Caption, "Arquivos Texto (*.txt)");
    EXPECT_EQ(form->cdsCnabRec.FieldByName("DSARQCNABREC").AsString(), existing);
    // The bank is still "341" from the last case, so with an existing file picked all the checks
    // pass and the record is posted.
    form->OperatorClick(form->sbtConfirmar);
    EXPECT_FALSE(form->cdsCnabRec.Editing());
    EXPECT_FALSE(form->panStatus.Visible());
}

TEST_F(RetornoForm, ClosingDisconnectsAndForgetsTheForm) {
    OpenRetorno();
    // The form clears its own global pointer on closing, so TearDown finds null and does not free
    // it again.
    form->OperatorClose();
    EXPECT_FALSE(Cli_rec00200::boIdCriado);
    EXPECT_EQ(Cli_rec00200::frmRetornoCNAB, nullptr);
}

}  // namespace
}  // namespace browsertest
