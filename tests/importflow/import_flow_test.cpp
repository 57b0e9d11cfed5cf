// The import form's workflow against a real server with the demo data: choosing bank and
// file with their checks, reading and validating on leaving the panel, confirming, the
// log files and the keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "import/import_form.h"
#include "services/data/dataset.h"
#include "services/db/database.h"
#include "services/forms/application.h"
#include "tests/importflow/import_fixture.h"
#include "tools/itau_demo.h"
#include "tools/itau_lines.h"

namespace importflow {
namespace {

using Strings = std::vector<std::string>;
using svc::TModalResult;

// Pads to ten digits, so 13 becomes "0000000013". The same text goes into the generated detail
// lines and into the database lookups, so the two must keep the same width.
std::string Number(int n) {
    return cnabgen::Zeros(n, 10);
}

class ImportForm : public ImportFlowTest {};

TEST_F(ImportForm, FirstActivationCopiesTheCatalogueAndWaitsForTheBank) {
    Cli_rec00202::CriaImportaCNAB("01", "Empresa Demonstração Ltda", "");
    // The scripted view shows it modally and closes it at once; what the operator saw first:
    // nothing to confirm, the catalogue copied, the bank code focused.
    ASSERT_TRUE(svc::Application().Forms().empty());
    EXPECT_FALSE(Cli_rec00202::boIdCriado);

    // These are filled in while the form is shown, because it is already released when
    // CriaImportaCNAB returns. After that, seen is compared with null but must not be
    // dereferenced.
    Cli_rec00202::TfrmImportaCNAB* seen = nullptr;
    int messages = 0;
    std::string focus;
    bool progressShown = true;
    // Replaces the fixture's recording factory for the rest of this test. The lambdas hold
    // references to the locals above, so the form has to be gone before the test body ends.
    svc::Application().SetViewFactory([&](svc::TForm& f) {
        auto view = std::make_unique<svc::TScriptedView>(f);
        view->ModalActions.push_back([&](svc::TForm& shown) {
            seen = dynamic_cast<Cli_rec00202::TfrmImportaCNAB*>(&shown);
            messages = seen->cdsMsg.RecordCount();
            focus = seen->ActiveControl() ? seen->ActiveControl()->Name() : "";
            progressShown = seen->panProgresso.Visible();
            EXPECT_EQ(seen->medCdEmpresa.Text(), "02");
            EXPECT_EQ(seen->edtNmEmpresa.Text(), "Comercial Exemplo S.A.");
            EXPECT_FALSE(seen->sbtConfirma.Enabled());
            EXPECT_FALSE(seen->sbtGeraLog.Enabled());
            EXPECT_FALSE(seen->sbtProcurar.Enabled());
            EXPECT_FALSE(seen->cbbTpRemessa.Enabled());
        });
        return view;
    });
    Cli_rec00202::CriaImportaCNAB("02", "Comercial Exemplo S.A.", "12345678000199");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(messages, 55);
    EXPECT_EQ(focus, "medCdBanco");
    EXPECT_FALSE(progressShown);
    EXPECT_EQ(Cli_rec00202::stNrInsJurEmpr, "12345678000199");
    EXPECT_EQ(Cli_rec00202::frmImportaCNAB, nullptr);  // closed and released
}

TEST_F(ImportForm, ReadValidatedAndConfirmedFileSettlesItsSettledLines) {
    OpenForm();
    const std::string path = WriteFile(cnabgen::ItauDemoReturn());
    ReadFile("341", path);

    // The streamed front() is evaluated only when the assertion fails, that is, when the list has
    // an element; on an empty list it is not reached.
    ASSERT_TRUE(View().Errors().empty()) << View().Errors().front();
    ASSERT_TRUE(View().Exceptions().empty()) << View().Exceptions().front();
    EXPECT_EQ(form->ActiveControl(), &form->dbgBoleto);
    EXPECT_EQ(form->medNmBanco.Text(), "Itaú");
    EXPECT_TRUE(form->boConfirma);
    EXPECT_TRUE(form->sbtConfirma.Enabled());
    EXPECT_TRUE(form->sbtGeraLog.Enabled());
    EXPECT_TRUE(form->sbtProcurar.Enabled());
    // The busy animation and the grids' suspended painting covered the reading only.
    const Strings& log = View().Log;
    // Gives the index of the first match, or log.size() when the line is missing. In a strict
    // "less than" the left-hand line is therefore proved to be present, while the right-hand one
    // could still be absent.
    auto at = [&](const std::string& line) {
        return std::find(log.begin(), log.end(), line) - log.begin();
    };
    EXPECT_EQ(form->lblStatus.Caption(), Msg("Valida_Arquivo"));
    EXPECT_LT(at("busy: " + Msg("Valida_Arquivo")), at("suspend: dbgBoleto"));
    EXPECT_LT(at("suspend: dbgErro"), at("resume: dbgErro"));
    EXPECT_LT(at("busy off"), at("resume: dbgBoleto"));
    // Closes that gap for the last link of the chain: an index below the size means the grid's
    // painting really was resumed.
    EXPECT_LT(at("resume: dbgBoleto"), static_cast<long>(log.size()));
    EXPECT_FALSE(View().Busy);
    EXPECT_EQ(View().PaintSuspended, 0);
    // Header and trailer drop out; the line that names no boleto is shown, not accepted.
    EXPECT_EQ(Boletos(), (Strings{"0002|90|S", "0003|90|S", "0004|90|S", "0005|20|S", "0006|01|S",
                                  "0007|20|S", "0008|90|S", "0009|90|"}));
    // The file goes to the server in one call, not one call per line.
    EXPECT_EQ(server->Calls("ValidaArqCNAB"), 1);
    // The gauge went through every line and its end.
    EXPECT_EQ(form->gauStatusPosition, static_cast<std::int64_t>(std::filesystem::file_size(path)));

    // The server's word on the rejected line and on the unknown boleto, each with its line.
    const Strings errors = Errors();
    int ofLine6 = 0;
    for (const std::string& e : errors) ofLine6 += e.rfind("0006|", 0) == 0;
    EXPECT_EQ(ofLine6, 2);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "0009|" + Msg("BOLETO_EMPTY") + "|N"),
              errors.end());
    // Standing on the rejected line shows its errors only.
    form->OperatorRecord(form->dbgBoleto, 5);
    EXPECT_EQ(form->cdsErro.RecordCount(), 2);

    // Ctrl+Enter confirms, and the form closes.
    const std::string success = Msg("sucesso");
    EXPECT_TRUE(form->OperatorKeyDown(&form->dbgBoleto, svc::vk::Return, svc::ssCtrl));
    EXPECT_FALSE(Cli_rec00202::boIdCriado);
    // The form has closed itself, so the pointer is dropped and View() can no longer be used. From
    // here on the checks read releasedLog, which the view filled as it was destroyed.
    form = nullptr;
    EXPECT_EQ(Released("message: "), Strings{success});
    EXPECT_TRUE(Released("exception: ").empty());
    // One for the reading and one for the confirmation: the busy state was ended both times.
    EXPECT_EQ(std::count(releasedLog.begin(), releasedLog.end(), "busy off"), 2);

    // The boletos of the four settled lines. COUNT over the joined column skips nulls, so a boleto
    // without a settlement would give "90|0" and one settled twice "90|2"; "90|1" proves exactly
    // one each.
    for (int n : {13, 43, 73, 193})
        EXPECT_EQ(DbText("SELECT IDSITUCNABR || '|' || COUNT(x.NRLANBOLREC) FROM BOLETOREC b "
                         "LEFT JOIN BAIXAREC x ON x.CDFILIAL = b.CDFILIAL AND "
                         "x.NRLANBOLREC = b.NRLANBOLREC WHERE b.NRLANBOLREC = $1 "
                         "GROUP BY b.IDSITUCNABR",
                         {Number(n)}),
                  "90|1")
            << n;
    // The three lines with other situations only change the state of their boleto. Together with
    // the total of BAIXAREC below, this shows that they produced no settlement.
    for (auto [n, situation] : {std::pair{103, "20"}, {133, "01"}, {163, "20"}})
        EXPECT_EQ(DbText("SELECT IDSITUCNABR FROM BOLETOREC WHERE NRLANBOLREC = $1", {Number(n)}),
                  situation);
    EXPECT_EQ(DbText("SELECT DSARQCNABREC FROM CNABREC"), path);
    EXPECT_EQ(DbText("SELECT COUNT(*) FROM BAIXAREC"), "5");  // four here, one of the demo
}

TEST_F(ImportForm, HeaderOfAnotherBankKeepsTheLinesButAllowsNoConfirmation) {
    OpenForm();
    // The header names bank 237 while the operator picks 341. The single detail line is there to
    // show that reading goes on after the bad header.
    const std::string path = WriteFile(
        cnabgen::File({cnabgen::ItauHeader("237"), cnabgen::ItauDetail().at(42, Number(13)),
                       cnabgen::ItauTrailer()}));
    ReadFile("341", path);

    EXPECT_FALSE(form->boConfirma);
    EXPECT_FALSE(form->sbtConfirma.Enabled());
    EXPECT_FALSE(form->sbtGeraLog.Enabled());
    EXPECT_TRUE(form->sbtProcurar.Enabled());
    EXPECT_EQ(Boletos().size(), 1u);
    EXPECT_EQ(Errors().front(), "0001|" + Msg("BANCO_INV") + "|S");
    // Ctrl+Enter and Esc do nothing: the operator reads the lines first.
    form->OperatorKeyDown(&form->dbgBoleto, svc::vk::Return, svc::ssCtrl);
    form->OperatorKeyPress(&form->dbgBoleto, U'\x1b');
    EXPECT_TRUE(form->Showing());
    EXPECT_EQ(server->Calls("ImportaCNAB"), 0);
}

TEST_F(ImportForm, RefusedValidationLeavesTheLinesAndNothingToConfirm) {
    // The demo operator may not work for company "02": the server refuses the validation.
    OpenForm();
    // Must come after OpenForm, which fills in company "01", and before ReadFile, whose last step
    // starts the validation.
    form->medCdEmpresa.SetText("02");
    ReadFile("341", WriteFile(cnabgen::ItauDemoReturn()));

    // The refusal reaches the operator as an exception, not as an error message of the form. The
    // call was made once, and the busy state and the suspended painting still had to be undone.
    ASSERT_EQ(View().Exceptions().size(), 1u);
    EXPECT_EQ(server->Calls("ValidaArqCNAB"), 1);
    EXPECT_FALSE(View().Busy);
    EXPECT_EQ(View().PaintSuspended, 0);
    EXPECT_EQ(form->cdsRetorno.RecordCount(), 8);  // the staged boletos stay to be read
    EXPECT_FALSE(form->sbtConfirma.Enabled());
    EXPECT_FALSE(form->sbtGeraLog.Enabled());
    EXPECT_FALSE(form->sbtProcurar.Enabled());
}

TEST_F(ImportForm, ReadingAgainAfterARefusedValidationStagesTheFileOnce) {
    OpenForm();
    form->medCdEmpresa.SetText("02");
    ReadFile("341", WriteFile(cnabgen::ItauDemoReturn()));
    ASSERT_EQ(View().Exceptions().size(), 1u);
    // The focus stayed in the panel: leaving it again reads the file anew.
    form->medCdEmpresa.SetText("01");
    // Enters the same path again; it is the next LeavePanel that starts the second reading.
    ChooseFile(form->medArquivo.Text());
    LeavePanel();

    // Still the one exception from the first attempt, so the second reading raised none.
    ASSERT_EQ(View().Exceptions().size(), 1u);
    // Eight and not sixteen: the boletos left over from the refused attempt were cleared before
    // the file was staged again.
    EXPECT_EQ(Boletos().size(), 8u);
    EXPECT_EQ(form->cdsRetorno.RecordCount(), 8);
    for (const std::string& error : Errors())
        EXPECT_EQ(error.find(Msg("BOL_BAIXADO")), std::string::npos) << error;
    EXPECT_TRUE(form->sbtConfirma.Enabled());
}

TEST_F(ImportForm, RefusedImportKeepsTheFormOpenToTryAgain) {
    // Two imports of the same file, both validated before either was confirmed: the
    // second is refused by the server, which had imported that content already.
    const std::string path = WriteFile(cnabgen::ItauDemoReturn());
    OpenForm();
    // Keeps the first form reachable, since the next OpenForm overwrites both form and the global
    // frmImportaCNAB.
    Cli_rec00202::TfrmImportaCNAB* first = form;
    ReadFile("341", path);
    form = nullptr;
    OpenForm();
    ReadFile("341", path);
    ASSERT_TRUE(form->sbtConfirma.Enabled());

    first->OperatorClick(first->sbtConfirma);
    // The first form closes on success, so its message is found in releasedLog; View() below
    // belongs to the second form, which is still open.
    ASSERT_EQ(Released("message: "), Strings{Msg("sucesso")});
    form->OperatorClick(form->sbtConfirma);
    ASSERT_EQ(View().Exceptions().size(), 1u);
    EXPECT_NE(View().Exceptions().front().find("já foi importado"), std::string::npos);
    EXPECT_TRUE(View().Messages().empty());
    EXPECT_FALSE(View().Busy);
    EXPECT_TRUE(form->Showing());
    // The button stays enabled after the refusal, so the operator can confirm again without
    // reading the file anew.
    EXPECT_TRUE(form->sbtConfirma.Enabled());
    EXPECT_EQ(DbText("SELECT COUNT(*) FROM CNABREC"), "1");
}

TEST_F(ImportForm, SearchStandsOnThePickedBoletoAndGoesToTheGrid) {
    OpenForm();
    ReadFile("341", WriteFile(cnabgen::ItauDemoReturn()));
    // Starts from the error grid, so that the focus found on the boleto grid at the end is the
    // work of the search.
    form->OperatorFocus(form->dbgErro);
    View().ProcuraAnswers.push_back([](svc::TClientDataSet& boletos) {
        boletos.SetRecNo(5);
        return true;
    });
    form->OperatorClick(form->sbtProcurar);
    EXPECT_EQ(View().Log.back(), "procura: Importar Retorno CNAB");
    EXPECT_EQ(form->cdsRetorno.FieldByName("CDLINHA").AsString(), "0000000006");
    EXPECT_EQ(form->cdsErro.RecordCount(), 2);
    EXPECT_EQ(form->ActiveControl(), &form->dbgBoleto);
}

TEST_F(ImportForm, BankWithoutReaderIsAnsweredBeforeAnyReading) {
    OpenForm();
    ReadFile("077", WriteFile(cnabgen::ItauDemoReturn()));

    EXPECT_EQ(View().Errors(), Strings{Msg("RETORNO_INV")});
    EXPECT_EQ(form->ActiveControl(), &form->medCdBanco);
    // Neither the server nor the staging was touched: the bank is turned down before the file is
    // read, and the focus goes back to the bank code.
    EXPECT_EQ(server->Calls("ValidaArqCNAB"), 0);
    EXPECT_EQ(form->cdsRetorno.RecordCount(), 0);
    EXPECT_FALSE(View().Busy);
    EXPECT_EQ(View().PaintSuspended, 0);
    EXPECT_FALSE(form->sbtConfirma.Enabled());
    EXPECT_FALSE(form->sbtProcurar.Enabled());
}

TEST_F(ImportForm, UnsetAdjustmentTypeStopsBeforeTheFileIsOpened) {
    {
        // The block ends the database handle before the form is opened, so the form meets the
        // changed parameter from the start.
        auto db = svc::db::Open(server->Url());
        db->Execute("UPDATE PARAMREC SET CDAJDESCREC = NULL");
    }
    OpenForm();
    ReadFile("341", WriteFile(cnabgen::ItauDemoReturn()));

    EXPECT_EQ(View().Errors(), Strings{Msg("TpAj_Inf")});
    // The gauge still at 0 and the missing busy line below show that reading had not begun when
    // the error was given.
    EXPECT_EQ(form->gauStatusPosition, 0);
    EXPECT_EQ(form->cdsRetorno.RecordCount(), 0);
    EXPECT_EQ(std::count(View().Log.begin(), View().Log.end(), "busy: " + Msg("Valida_Arquivo")),
              0);
    // The exit was refused: the focus stays in the panel.
    EXPECT_EQ(form->ActiveControl(), &form->medArquivo);
}

TEST_F(ImportForm, BankCodeIsCompletedAndGivesItsCnabCode) {
    struct Case {
        std::string typed, code, name, cnab;
    };
    // Short codes are filled up with zeros to three digits, "1" to "001" and "90" to "090". The
    // second case matters because its CNAB code, 756, differs from the bank code.
    for (const Case& c : {Case{"1", "001", "Banco do Brasil", "001"},
                          Case{"90", "090", "Cooperativa SICOOB Convênio", "756"}}) {
        OpenForm();
        ChooseBank(c.typed);
        form->OperatorFocus(form->medArquivo);
        EXPECT_EQ(form->medCdBanco.Text(), c.code);
        EXPECT_EQ(form->medNmBanco.Text(), c.name);
        EXPECT_EQ(form->stCdBancCnab, c.cnab);
        EXPECT_FALSE(form->cbbTpRemessa.Enabled());
        EXPECT_EQ(form->cbbTpRemessa.Color(), svc::clBtnFace);
        EXPECT_EQ(form->ActiveControl(), &form->medArquivo);
        // OpenForm would simply overwrite the pointer, so each round frees its own form; setting
        // it to null keeps TearDown from freeing the last one again.
        svc::Application().Free(form);
        form = nullptr;
    }
}

TEST_F(ImportForm, UnknownOrMissingBankKeepsTheFocusOnTheBank) {
    OpenForm();
    ChooseBank("555");
    form->OperatorFocus(form->medArquivo);
    EXPECT_EQ(View().Errors(), Strings{Msg("BANCO_EMPTY")});
    EXPECT_EQ(form->ActiveControl(), &form->medCdBanco);

    form->OperatorText(form->medCdBanco, "");
    ChooseFile(WriteFile(cnabgen::ItauDemoReturn()));
    LeavePanel();
    // Looks at the newest error only, as the list may still hold the one from the unknown code
    // above.
    EXPECT_EQ(View().Errors().back(), Msg("BANCO_NINF"));
    EXPECT_EQ(form->ActiveControl(), &form->medCdBanco);
}

TEST_F(ImportForm, BradescoReadsAsCobrancaWhateverWasChosen) {
    OpenForm();
    ChooseBank("237");
    form->OperatorFocus(form->medArquivo);
    // The list is offered and focused.
    EXPECT_TRUE(form->cbbTpRemessa.Enabled());
    EXPECT_TRUE(form->lblTpRemessa.Enabled());
    EXPECT_EQ(form->cbbTpRemessa.Color(), svc::clInfoBk);
    EXPECT_EQ(form->ActiveControl(), &form->cbbTpRemessa);
    // Picks an entry other than the first, so that the return to index 0 after leaving the panel
    // is a visible change.
    form->OperatorSelect(form->cbbTpRemessa, 1);
    EXPECT_EQ(form->cbbTpRemessa.Text(), "Desconto");

    ChooseFile(WriteFile(cnabgen::ItauDemoReturn()));
    LeavePanel();
    EXPECT_EQ(form->cbbTpRemessa.ItemIndex(), 0);
    EXPECT_EQ(form->cbbTpRemessa.Text(), "Cobrança");
}

TEST_F(ImportForm, FileChecksInTheirOrder) {
    struct Case {
        std::string path, key;
    };
    OpenForm();
    ChooseBank("341");
    // The first path has a missing folder, the second an existing folder without the file. Each
    // refusal leaves the focus on the file field, which is where the next round starts.
    for (const Case& c : {Case{(dir.Path() / "nao-existe" / "x.ret").string(), "DIR_INVALIDO"},
                          Case{(dir.Path() / "x.ret").string(), "ARQU_INVALIDO"},
                          // A bare name names no folder, even if the working folder has it.
                          Case{"x.ret", "DIR_INVALIDO"}}) {
        ChooseFile(c.path);
        LeavePanel();
        EXPECT_EQ(View().Errors().back(), Msg(c.key)) << c.path;
        EXPECT_EQ(form->ActiveControl(), &form->medArquivo);
    }
    // An empty path passes the field's own exit but not the panel's.
    form->OperatorText(form->medArquivo, "");
    LeavePanel();
    EXPECT_EQ(View().Errors().back(), Msg("ARQU_DEVE_SER"));
    EXPECT_EQ(form->ActiveControl(), &form->medArquivo);
    // All of these checks are made locally: none of the refused attempts got as far as asking the
    // server for its parameters.
    EXPECT_EQ(server->Calls("GetParametros"), 0);
}

TEST_F(ImportForm, FileDialogOffersTheThreeFiltersAndFillsThePath) {
    OpenForm();
    const std::string path = WriteFile(cnabgen::ItauDemoReturn());
    // The answer is queued before the click, because the dialog takes it while the click is being
    // handled.
    View().FileAnswers.push_back(path);
    form->OperatorClick(form->btnArquivo);
    EXPECT_EQ(form->medArquivo.Text(), path);
    EXPECT_EQ(form->ActiveControl(), &form->medArquivo);
    const svc::TOpenDialogSpec& spec = View().LastFileDialog;
    EXPECT_EQ(spec.Title, "Abrir");
    ASSERT_EQ(spec.Filters.size(), 3u);
    EXPECT_EQ(spec.Filters[0].Caption, "Arquivos Retorno (*.ret)");
    EXPECT_EQ(spec.Filters[1].Pattern, "*.txt");
    EXPECT_EQ(spec.Filters[2].Caption, "Todos os Arquivos (*.*)");
}

TEST_F(ImportForm, BankLookupTakesThePickedBank) {
    OpenForm();
    ChooseBank("341");
    form->OperatorFocus(form->medArquivo);
    // Walks the bank list until the cursor stands on "090" and leaves it there for the form to
    // take. If the code were missing, false would mean that nothing was picked.
    View().ProcuraAnswers.push_back([](svc::TClientDataSet& banks) {
        for (banks.First(); !banks.Eof(); banks.Next())
            if (banks.FieldByName("CDBANCO").AsString() == "090") return true;
        return false;
    });
    form->OperatorClick(form->btnBanco);
    EXPECT_EQ(form->medCdBanco.Text(), "090");
    EXPECT_EQ(form->medNmBanco.Text(), "Cooperativa SICOOB Convênio");
    // Picked while the focus was on the file: the reader follows the picked bank.
    EXPECT_EQ(form->stCdBancCnab, "756");
}

TEST_F(ImportForm, LogFilesAfterAskingWithTheirNames) {
    OpenForm();
    ReadFile("341", WriteFile(cnabgen::ItauDemoReturn()));
    ASSERT_TRUE(form->sbtGeraLog.Enabled());
    // Counts by extension, because the return file lies in the same directory.
    auto logs = [&] {
        int n = 0;
        for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
            n += entry.path().extension() == ".cds";
        return n;
    };

    View().MessageAnswers.push_back(TModalResult::No);
    form->OperatorClick(form->sbtGeraLog);
    EXPECT_EQ(logs(), 0);
    const std::string question = View().Messages().back();
    EXPECT_NE(question.find("(cdsLogRetornoCNAB"), std::string::npos);
    // The search text "(cdsLogRetornoCNAB" is 18 characters long, so the stamp is the 12
    // characters right after it. The second file name must carry the same stamp, which marks the
    // two logs as a pair.
    const auto stamp = question.substr(question.find("(cdsLogRetornoCNAB") + 18, 12);
    EXPECT_NE(question.find("(cdsLogOcorrenciaCNAB" + stamp + ".cds)"), std::string::npos);
    EXPECT_EQ(View().LastButtons, svc::mbYes | svc::mbNo);

    View().MessageAnswers.push_back(TModalResult::Yes);
    form->OperatorClick(form->sbtGeraLog);
    ASSERT_EQ(logs(), 2);
    for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        if (entry.path().extension() != ".cds") continue;
        svc::TClientDataSet saved;
        saved.LoadFromFile(entry.path().string());
        const bool retorno = entry.path().filename().string().rfind("cdsLogRetornoCNAB", 0) == 0;
        // The whole staging (header and trailer too) and the server's occurrences.
        EXPECT_EQ(saved.RecordCount(), retorno ? 10 : 3) << entry.path();
    }
}

TEST_F(ImportForm, EscClosesOnlyWhatCanBeLeft) {
    // Nothing read: Esc closes.
    OpenForm();
    EXPECT_TRUE(form->OperatorKeyPress(&form->medCdBanco, U'\x1b'));
    EXPECT_FALSE(Cli_rec00202::boIdCriado);
    // Esc has closed the form, so the old pointer is dropped before another form is opened.
    form = nullptr;

    // A file that can be confirmed: Esc closes too.
    OpenForm();
    ReadFile("341", WriteFile(cnabgen::ItauDemoReturn()));
    ASSERT_TRUE(form->sbtConfirma.Enabled());
    form->OperatorKeyPress(&form->dbgBoleto, U'\x1b');
    EXPECT_FALSE(Cli_rec00202::boIdCriado);
    form = nullptr;
    // Leaving with Esc a file that was ready to confirm must not import it.
    EXPECT_EQ(server->Calls("ImportaCNAB"), 0);
}

TEST_F(ImportForm, GridsSwallowCtrlDelete) {
    OpenForm();
    ReadFile("341", WriteFile(cnabgen::ItauDemoReturn()));
    const int boletos = form->cdsRetorno.RecordCount();
    // A true result means the form took the key itself; the unchanged record count then shows that
    // no staged boleto was deleted.
    for (svc::TDBGrid* grid : {&form->dbgBoleto, &form->dbgErro})
        EXPECT_TRUE(form->OperatorKeyDown(grid, svc::vk::Delete, svc::ssCtrl));
    EXPECT_EQ(form->cdsRetorno.RecordCount(), boletos);
}

TEST_F(ImportForm, BackInThePanelTheStagedDataGoesAndLeavingReadsAgain) {
    OpenForm();
    const std::string path = WriteFile(cnabgen::ItauDemoReturn());
    ReadFile("341", path);
    ASSERT_EQ(Boletos().size(), 8u);
    // Going back into the panel is enough to empty both datasets and disable the buttons, even
    // though the path is not changed.
    form->OperatorFocus(form->medArquivo);
    EXPECT_EQ(form->cdsRetorno.RecordCount(), 0);
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(form->sbtConfirma.Enabled());
    EXPECT_FALSE(form->sbtProcurar.Enabled());
    LeavePanel();
    EXPECT_EQ(Boletos().size(), 8u);
    // One validation for each time the panel was left; the second reading does not reuse the first
    // result.
    EXPECT_EQ(server->Calls("ValidaArqCNAB"), 2);
}

TEST_F(ImportForm, ServerOccurrencesOfLinesBeyond999StayWithTheirLine) {
    // 1,200 lines naming no boleto: every one gets the server's "not found" on its own line.
    std::vector<std::string> lines{cnabgen::ItauHeader()};
    // Detail i carries number 5000 + i and, after the header, sits on file line i + 2. The numbers
    // differ, so no two lines name the same boleto.
    for (int i = 0; i < 1200; ++i)
        lines.push_back(
            cnabgen::ItauDetail().at(42, Number(5000 + i)).at(86, cnabgen::Zeros(5000 + i, 9)));
    lines.push_back(cnabgen::ItauTrailer());
    OpenForm();
    ReadFile("341", WriteFile(cnabgen::File(lines)));
    ASSERT_TRUE(View().Exceptions().empty()) << View().Exceptions().front();
    form->cdsRetorno.SetRecNo(1100);  // file line 1101
    EXPECT_EQ(form->cdsRetorno.FieldByName("CDLINHA").AsString(), "0000001101");
    // Exactly one error is visible for this record. An occurrence tied to the wrong line would
    // show here as none, or as more than one where several lines fell together.
    ASSERT_EQ(form->cdsErro.RecordCount(), 1);
    EXPECT_EQ(form->cdsErro.FieldByName("CDLINHA").AsString(), "0000001101");
    EXPECT_EQ(form->cdsErro.FieldByName("DESCRICAO").AsString(), Msg("BOLETO_EMPTY"));
}

}  // namespace
}  // namespace importflow
