#include "filter/filtro_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "services/util/datetime.h"
#include "tests/browser/demo_import.h"
#include "tests/browser/form_fixture.h"

namespace browsertest {
namespace {

using Cli_rec00201::Filtro;
using Cli_rec00201::TfrmFiltroRetornoCNAB;
using Strings = std::vector<std::string>;

svc::TDateTime ProcessingDate() {
    return svc::SysUtils::EncodeDate(2025, 3, 14);
}

class FiltroForm : public RetornoFormTest {
  protected:
    // The "Retorno" form with the demo return imported and listed.
    void SetUp() override {
        RetornoFormTest::SetUp();
        OpenRetorno();
        ImportDemo();
        LeaveCompanyPanel();
        ASSERT_TRUE(Cli_rec00201::frmFiltroRetornoCNAB);
        filter = Cli_rec00201::frmFiltroRetornoCNAB;
    }

    // The operator opens the filter with the Filter button and does what `action` does
    // while it is shown; it is closed afterwards if the action left it open.
    void WithFilter(std::function<void(TfrmFiltroRetornoCNAB&)> action) {
        FilterView().ModalActions.push_back([this, action](svc::TForm&) { action(*filter); });
        form->OperatorClick(form->sbtFiltro);
    }
    void Confirm(TfrmFiltroRetornoCNAB& f) { f.OperatorClick(f.sbtConfirma); }
    void Type(svc::TCustomEdit& edit, const std::string& text) {
        edit.Owner().OperatorFocus(edit);
        edit.Owner().OperatorText(edit, text);
    }

    TfrmFiltroRetornoCNAB* filter = nullptr;
};

TEST_F(FiltroForm, AFreshFilterListsTheReturnsOfTheProcessingDateForEveryone) {
    EXPECT_EQ(form->cdsCnabRec.RecordCount(), 1);
    EXPECT_EQ(Filtro, Cli_rec00201::FiltroLimpo(ProcessingDate()));
    EXPECT_TRUE(Filtro.Oper.Todos && Filtro.Clie.Todos && Filtro.TpBaixa.Todos &&
                Filtro.CCorr.Todos);
    EXPECT_EQ(filter->Caption(), "Filtro de Retorno de Arquivos");
    EXPECT_EQ(filter->lblCodTela.Caption(), "REC00201");
    EXPECT_EQ(filter->depDtIniVen.Text(), "14/03/2025");
    EXPECT_EQ(filter->edtNmDiaSemIni.Text(), "Sex");
    EXPECT_EQ(filter->medNrRetorno.Text(), "");  // an empty number stays empty
    EXPECT_EQ(filter->pgcFiltro.ActivePage(), &filter->tshRetorno);

    // The day before lists nothing: the dates reach the server.
    WithFilter([&](TfrmFiltroRetornoCNAB& f) {
        EXPECT_EQ(f.depDtIniVen.Text(), "14/03/2025");
        Type(f.depDtIniVen, "13/03/2025");
        EXPECT_EQ(f.edtNmDiaSemIni.Text(), "Qui");
        Type(f.depDtFinVen, "13/03/2025");
        Confirm(f);
    });
    EXPECT_TRUE(FilterView().Errors().empty());
    EXPECT_FALSE(filter->Showing());
    EXPECT_TRUE(form->cdsCnabRec.IsEmpty());
    EXPECT_EQ(Filtro.DtRetIni, ProcessingDate() - 1);
}

TEST_F(FiltroForm, EachCheckStopsOnItsPageWithTheFocusOnItsField) {
    struct Case {
        const char* name;
        std::function<void(TfrmFiltroRetornoCNAB&)> set;
        const char* error;
        std::function<svc::TWinControl&(TfrmFiltroRetornoCNAB&)> focus;
        bool boletosPage;
    };
    const Case cases[] = {
        {"return from missing", [&](auto& f) { f.depDtIniVen.SetText(""); },
         "Data de retorno inicial deve ser informada.",
         [](auto& f) -> svc::TWinControl& { return f.depDtIniVen; }, false},
        {"return to missing", [&](auto& f) { f.depDtFinVen.SetText(""); },
         "Data de retorno final deve ser informada.",
         [](auto& f) -> svc::TWinControl& { return f.depDtFinVen; }, false},
        {"return dates reversed", [&](auto& f) { f.depDtIniVen.SetText("15/03/2025"); },
         "Data de retorno inicial deve ser menor ou igual a data de retorno final.",
         [](auto& f) -> svc::TWinControl& { return f.depDtIniVen; }, false},
        {"operator list without a pick", [&](auto& f) { f.rbtListaOper.Click(); },
         "Operador deve ser informado.",
         [](auto& f) -> svc::TWinControl& { return f.rbtListaOper; }, false},
        {"customer list without a pick", [&](auto& f) { f.rbtListClie.Click(); },
         "Cliente deve ser informado.", [](auto& f) -> svc::TWinControl& { return f.rbtListClie; },
         true},
        {"document to without from", [&](auto& f) { f.medDocFin.SetText("9"); },
         "Número inicial deve ser informado.",
         [](auto& f) -> svc::TWinControl& { return f.medDocIni; }, true},
        {"issue to without from", [&](auto& f) { f.depDtFinEmi.SetText("01/01/2025"); },
         "Data de emissão inicial deve ser informada.",
         [](auto& f) -> svc::TWinControl& { return f.depDtIniEmi; }, true},
        {"issue dates reversed",
         [&](auto& f) {
             f.depDtIniEmi.SetText("02/01/2025");
             f.depDtFinEmi.SetText("01/01/2025");
         },
         "Data de emissão inicial deve ser menor ou igual a data de emissão final.",
         [](auto& f) -> svc::TWinControl& { return f.depDtIniEmi; }, true},
        {"due from without to", [&](auto& f) { f.depVencIni.SetText("01/02/2025"); },
         "Data de vencimento final deve ser informada.",
         [](auto& f) -> svc::TWinControl& { return f.depVencFin; }, true},
        {"settlement type list without a pick", [&](auto& f) { f.rbtFRec.Click(); },
         "Tipo de baixa deve ser informado.",
         [](auto& f) -> svc::TWinControl& { return f.rbtFRec; }, true},
        {"account list without a pick", [&](auto& f) { f.rbtListCCorr.Click(); },
         "Conta corrente deve ser informada.",
         [](auto& f) -> svc::TWinControl& { return f.rbtListCCorr; }, true},
        {"amounts reversed",
         [&](auto& f) {
             f.nedVrLiqIni.SetText("100,00");
             f.nedVrLiqFin.SetText("50");
         },
         "Valor inicial deve ser menor ou igual ao valor final.",
         [](auto& f) -> svc::TWinControl& { return f.nedVrLiqIni; }, true},
    };
    const int queries = server->Calls("GetCNABRec");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterView().Log.clear();
        WithFilter([&](TfrmFiltroRetornoCNAB& f) {
            c.set(f);
            Confirm(f);
            EXPECT_TRUE(f.Showing());  // the form stays open
            EXPECT_EQ(f.pgcFiltro.ActivePage(), c.boletosPage ? &f.tshBoletos : &f.tshRetorno);
            EXPECT_EQ(f.ActiveControl(), &c.focus(f));
        });
        EXPECT_EQ(FilterView().Errors(), Strings{c.error});
    }
    EXPECT_EQ(server->Calls("GetCNABRec"), queries);
    EXPECT_EQ(Filtro, Cli_rec00201::FiltroLimpo(ProcessingDate()));
    EXPECT_EQ(form->cdsCnabRec.RecordCount(), 1);
}

TEST_F(FiltroForm, LeavingADateEditThatHoldsNoDateKeepsTheFocusThere) {
    WithFilter([&](TfrmFiltroRetornoCNAB& f) {
        Type(f.depDtIniVen, "31/02/2025");
        EXPECT_EQ(f.edtNmDiaSemIni.Text(), "");
        f.OperatorFocus(f.depDtFinVen);
        EXPECT_EQ(f.ActiveControl(), &f.depDtIniVen);
    });
    EXPECT_EQ(FilterView().Exceptions(), Strings{"\"31/02/2025\" não é uma data válida."});
    EXPECT_EQ(Filtro, Cli_rec00201::FiltroLimpo(ProcessingDate()));
}

TEST_F(FiltroForm, DocumentNumbersAreCompletedWithZerosBeforeTheyAreCompared) {
    WithFilter([&](TfrmFiltroRetornoCNAB& f) {
        f.pgcFiltro.SetActivePage(&f.tshBoletos);
        Type(f.medDocIni, "12");
        Type(f.medDocFin, "9");  // leaving "de" copied it into the empty "até" first
        Confirm(f);
        EXPECT_EQ(f.medDocIni.Text(), "0000012");
        EXPECT_EQ(f.medDocFin.Text(), "0000009");
    });
    EXPECT_EQ(FilterView().Errors(),
              Strings{"Número inicial deve ser menor ou igual ao número final."});

    // 13 to 13 holds boleto 13 of the return; 14 to 14 holds none.
    for (auto [from, count] : {std::pair{"13", 1}, std::pair{"14", 0}}) {
        WithFilter([&](TfrmFiltroRetornoCNAB& f) {
            f.pgcFiltro.SetActivePage(&f.tshBoletos);
            Type(f.medDocIni, "");
            Type(f.medDocFin, "");
            Type(f.medDocIni, from);
            f.OperatorFocus(f.medDocFin);
            EXPECT_EQ(f.medDocFin.Text(), f.medDocIni.Text());
            Confirm(f);
        });
        EXPECT_EQ(form->cdsCnabRec.RecordCount(), count) << from;
    }
    EXPECT_EQ(Filtro.Documento.NrIni, "0000014");
}

TEST_F(FiltroForm, PickedListsGoToTheServerAndTodosSendsNone) {
    WithFilter([&](TfrmFiltroRetornoCNAB& f) {
        f.OperatorClick(f.rbtListaOper);
        EXPECT_TRUE(f.btpOperador.Enabled());
        FilterView().ListAnswers = {Strings{"GERENTE"}};
        f.OperatorClick(f.btpOperador);
        Confirm(f);
    });
    const Strings& log = FilterView().Log;
    EXPECT_NE(std::find(log.begin(), log.end(), "lista: Operador "), log.end());
    EXPECT_EQ(Cli_rec00201::stListOperador, "GERENTE");
    EXPECT_EQ(Filtro.Oper, (Cli_rec00201::TOPERADOR{false, "GERENTE"}));
    EXPECT_TRUE(form->cdsCnabRec.IsEmpty());  // DEMO imported the return

    WithFilter([&](TfrmFiltroRetornoCNAB& f) {
        EXPECT_TRUE(f.rbtListaOper.Checked());
        f.OperatorClick(f.rbtTodosOper);
        EXPECT_FALSE(f.btpOperador.Enabled());
        Confirm(f);
    });
    EXPECT_EQ(Cli_rec00201::stListOperador, "");
    EXPECT_EQ(Filtro.Oper, (Cli_rec00201::TOPERADOR{true, ""}));
    EXPECT_EQ(form->cdsCnabRec.RecordCount(), 1);

    // Customers and accounts: the return holds boleto 13 of customer C0013, account 013.
    WithFilter([&](TfrmFiltroRetornoCNAB& f) {
        f.pgcFiltro.SetActivePage(&f.tshBoletos);
        f.OperatorClick(f.rbtListClie);
        FilterView().ListAnswers = {Strings{"C0013"}, Strings{"001", "002"}};
        f.OperatorClick(f.btpListClie);
        f.OperatorClick(f.rbtListCCorr);
        f.OperatorClick(f.btnCCorr);
        Confirm(f);
    });
    EXPECT_EQ(Cli_rec00201::stListCliente, "C0013");
    EXPECT_EQ(Cli_rec00201::stListCCorr, "001;002");
    EXPECT_TRUE(form->cdsCnabRec.IsEmpty());
}

TEST_F(FiltroForm, EmptyAmountsBecomeZeroAndPassAndAmountKeysAreLimited) {
    WithFilter([&](TfrmFiltroRetornoCNAB& f) {
        f.nedVrLiqIni.SetText("");
        f.nedVrLiqFin.SetText("");
        Confirm(f);
        EXPECT_FALSE(f.Showing());
        EXPECT_EQ(f.nedVrLiqIni.Text(), "0");
    });
    EXPECT_TRUE(FilterView().Errors().empty());
    EXPECT_EQ(form->cdsCnabRec.RecordCount(), 1);

    WithFilter([&](TfrmFiltroRetornoCNAB& f) {
        f.nedVrLiqIni.SetText("1234567890");
        f.nedVrLiqIni.SelStart = 10;
        EXPECT_TRUE(f.OperatorKeyPress(&f.nedVrLiqIni, U'1'));   // an 11th integer digit
        EXPECT_FALSE(f.OperatorKeyPress(&f.nedVrLiqIni, U','));  // decimals may follow
        EXPECT_TRUE(f.OperatorKeyPress(&f.nedVrLiqFin, U'-'));
        EXPECT_TRUE(f.OperatorKeyPress(&f.medNrRetorno, U'-'));
        EXPECT_FALSE(f.OperatorKeyPress(&f.medNrRetorno, U'7'));
        Type(f.medNrRetorno, "7");
        f.OperatorFocus(f.depDtIniVen);
        EXPECT_EQ(f.medNrRetorno.Text(), "0000000007");
    });
}

TEST_F(FiltroForm, ClosingWithoutConfirmingKeepsTheStoredCriteria) {
    WithFilter([&](TfrmFiltroRetornoCNAB& f) {
        Type(f.depDtIniVen, "01/03/2025");
        f.OperatorClick(f.rbtListaOper);
        f.OperatorClose();
    });
    EXPECT_EQ(Filtro, Cli_rec00201::FiltroLimpo(ProcessingDate()));
    WithFilter([&](TfrmFiltroRetornoCNAB& f) {
        EXPECT_EQ(f.depDtIniVen.Text(), "14/03/2025");
        EXPECT_TRUE(f.rbtTodosOper.Checked());
        EXPECT_FALSE(f.btpOperador.Enabled());
    });
    // Verify (and every hidden run) applies the stored criteria, not the abandoned ones.
    form->OperatorClick(form->sbtVerificar);
    EXPECT_EQ(form->cdsCnabRec.RecordCount(), 1);
}

TEST_F(FiltroForm, DesfazerPutsBackTheCriteriaOfAFreshFilter) {
    WithFilter([&](TfrmFiltroRetornoCNAB& f) {
        Type(f.depDtIniVen, "01/03/2025");
        Type(f.medNrRetorno, "12");
        f.OperatorClick(f.rbtFRec);
        EXPECT_TRUE(f.OperatorKeyDown(f.ActiveControl(), 'D', svc::ssCtrl));
        EXPECT_EQ(f.depDtIniVen.Text(), "14/03/2025");
        EXPECT_EQ(f.edtNmDiaSemIni.Text(), "Sex");
        EXPECT_EQ(f.medNrRetorno.Text(), "");
        EXPECT_TRUE(f.rbtTFormRec.Checked());
        EXPECT_FALSE(f.btpPesqFRec.Enabled());
        Confirm(f);
    });
    EXPECT_TRUE(FilterView().Errors().empty());
    EXPECT_EQ(form->cdsCnabRec.RecordCount(), 1);
}

TEST_F(FiltroForm, SavedOptionsLoadBack) {
    WithFilter([&](TfrmFiltroRetornoCNAB& f) {
        f.OperatorClick(f.rbtListaOper);
        FilterView().ListAnswers = {Strings{"DEMO", "GERENTE"}, Strings{"01"}};
        f.OperatorClick(f.btpOperador);
        f.OperatorPage(f.pgcFiltro, f.tshBoletos);
        f.OperatorClick(f.rbtFRec);
        f.OperatorClick(f.btpPesqFRec);
        f.OperatorPage(f.pgcFiltro, f.tshRetorno);
        Cli_rec00201::stListCliente = "C0001;C0003";
        Cli_rec00201::stListCCorr = "013";
        Type(f.depDtIniVen, "10/03/2025");
        f.OperatorClick(f.btfSaveOpc);
        f.OperatorClick(f.sbtLimpa);
        Cli_rec00201::stListCliente.clear();
        EXPECT_EQ(Cli_rec00201::stListOperador, "");
        EXPECT_TRUE(f.rbtTodosOper.Checked());

        f.OperatorClick(f.btfLoadOpc);
        EXPECT_EQ(Cli_rec00201::stListOperador, "DEMO;GERENTE");
        EXPECT_EQ(Cli_rec00201::stListCliente, "C0001;C0003");
        EXPECT_EQ(Cli_rec00201::stListTpBx, "01");
        EXPECT_EQ(Cli_rec00201::stListCCorr, "013");
        EXPECT_TRUE(f.rbtListaOper.Checked());
        EXPECT_TRUE(f.btpOperador.Enabled());
        EXPECT_TRUE(f.rbtFRec.Checked());
        EXPECT_EQ(f.depDtIniVen.Text(), "10/03/2025");
        EXPECT_EQ(f.edtNmDiaSemIni.Text(), "Seg");
        Confirm(f);
    });
    EXPECT_TRUE(FilterView().Exceptions().empty());
    EXPECT_EQ(form->cdsCnabRec.RecordCount(), 1);
    EXPECT_EQ(Filtro.Oper, (Cli_rec00201::TOPERADOR{false, "DEMO;GERENTE"}));
    EXPECT_EQ(Filtro.TpBaixa, (Cli_rec00201::TTPBAIXA{false, "01"}));
}

TEST_F(FiltroForm, AServerFailureLeavesTheListAsItWas) {
    form->netRetornoCNAB.SetSessionToken("0000");
    form->OperatorClick(form->sbtVerificar);
    ASSERT_EQ(View().Exceptions().size(), 1u);
    EXPECT_EQ(form->cdsCnabRec.RecordCount(), 1);
    EXPECT_EQ(Filtro, Cli_rec00201::FiltroLimpo(ProcessingDate()));
}

}  // namespace
}  // namespace browsertest
