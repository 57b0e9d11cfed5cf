/*
 * Exercises the base screens with real temporary files and a scripted view in place of a display:
 * filter options saved to disk and read back, the list screen's buttons and menu items, and a
 * routine screen run modally. The fixture redirects the configuration folder and logs in an
 * operator before each test, and the path of an option file depends on both. Clicks made through
 * the form's Operator calls stand for the person at the screen, while plain setters stand for
 * code. A view attached with SetView is detached again before the test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "services/forms/application.h"
#include "services/forms/date_edit.h"
#include "services/forms/frm_filtro_padrao.h"
#include "services/forms/frm_padrao.h"
#include "services/forms/frm_roti_geral.h"
#include "services/forms/scripted_view.h"
#include "services/util/morvala.h"

namespace svc {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class FilterForm : public TfrmFiltroPadrao {
  public:
    FilterForm() : TfrmFiltroPadrao("frmFiltroTeste") {}
    TGroupBox grpOper{*this, "grpOper"};
    TRadioButton rbtTodosOper{*this, "rbtTodosOper", &grpOper, "Todos"};
    TRadioButton rbtListaOper{*this, "rbtListaOper", &grpOper, "Lista"};
    TMaskEdit medNrRetorno{*this, "medNrRetorno"};
    TDateEditPlus depDtIniVen{*this, "depDtIniVen"};
    std::string stListOperador;

    // The list must enter Options before the base class runs, because the base call is what writes
    // the file. Set afterwards, it would miss that save.
    void btfSaveOpcClick() override {
        Options.SetValue("stListOperador", stListOperador);
        TfrmFiltroPadrao::btfSaveOpcClick();
    }
    // The order is the reverse of saving: the base class fills Options first, and only then can
    // the list be read out of it.
    void btfLoadOpcClick() override {
        TfrmFiltroPadrao::btfLoadOpcClick();
        stListOperador = Options.Value("stListOperador");
    }
};

class BaseForms : public ::testing::Test {
  protected:
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's option files.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("forms_opc_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        Morvala::LoginContext login;
        login.operatorCode = "DEMO";
        Morvala::SetLogin(login);
    }
    // Environment and login are shared by the whole process, so both are cleared here. Otherwise
    // later tests would inherit DEMO and a configuration folder that has been deleted.
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        Morvala::ClearLogin();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(BaseForms, FilterOptionsAreSavedPerOperatorAndFormAndLoadedBack) {
    FilterForm saved;
    TScriptedView view(saved);
    saved.SetView(&view);
    saved.rbtListaOper.SetChecked(true);
    saved.medNrRetorno.SetText("0000000012");
    saved.depDtIniVen.SetText("15/03/2024");
    saved.stListOperador = "DEMO;GERENTE";
    saved.OperatorClick(saved.btfSaveOpc);
    EXPECT_TRUE(view.Exceptions().empty());
    // The path is built from the operator code and the form name, which is what keeps one
    // operator's or form's options apart from another's.
    fs::path file = dir / "retorno" / "opcoes" / "DEMO" / "frmFiltroTeste.opc";
    ASSERT_TRUE(fs::exists(file));
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The newline belongs to the search text, so a longer value that merely starts the same way
    // does not match.
    EXPECT_NE(text.find("stListOperador=DEMO;GERENTE\n"), std::string::npos);
    EXPECT_NE(text.find("rbtListaOper=1\n"), std::string::npos);
    EXPECT_NE(text.find("medNrRetorno=0000000012\n"), std::string::npos);
    // The view was declared after the form and is destroyed before it, so it is detached while
    // both still exist.
    saved.SetView(nullptr);

    FilterForm loaded;
    int clicks = 0;
    loaded.rbtListaOper.OnClick = [&](TControl&) { ++clicks; };
    // Starting from the opposite choice makes the load change the group. Only rbtListaOper has a
    // handler, so this call does not add to clicks.
    loaded.rbtTodosOper.SetChecked(true);
    loaded.btfLoadOpcClick();
    EXPECT_TRUE(loaded.rbtListaOper.Checked());
    EXPECT_FALSE(loaded.rbtTodosOper.Checked());
    EXPECT_EQ(clicks, 1);  // the group's click handler ran, as the operator's choice does
    EXPECT_EQ(loaded.medNrRetorno.Text(), "0000000012");
    EXPECT_EQ(loaded.depDtIniVen.Text(), "15/03/2024");
    EXPECT_EQ(loaded.stListOperador, "DEMO;GERENTE");

    // Another operator has options of their own.
    Morvala::LoginContext other;
    other.operatorCode = "GERENTE";
    Morvala::SetLogin(other);
    // GERENTE has saved nothing, so loading leaves the radio choice as it was and the list comes
    // back empty.
    FilterForm fresh;
    fresh.rbtTodosOper.SetChecked(true);
    fresh.btfLoadOpcClick();
    EXPECT_EQ(fresh.stListOperador, "");
    EXPECT_TRUE(fresh.rbtTodosOper.Checked());
}

TEST_F(BaseForms, OptionValuesKeepAnyTextAndOperatorCodesStayInsideTheFolder) {
    TFormOptions options;
    options.SetValue("a", "linha 1\nlinha 2\\fim\r");
    options.SetValue("b", "x=y");
    options.SetValue("a", "c:\\dados\\ret");  // set again: one line, same place
    fs::path file = dir / "o.opc";
    options.Save(file);
    TFormOptions back;
    ASSERT_TRUE(back.Load(file));
    // The second SetValue replaced a's text but kept it ahead of b, and b's value keeps its own
    // equals sign.
    EXPECT_EQ(back.Lines(), (Strings{"a=c:\\dados\\ret", "b=x=y"}));
    options.SetValue("c", "linha 1\nlinha 2");
    options.Save(file);
    back.Load(file);
    // A value with a line break must survive the line-based file and come back as one value, not
    // as two lines.
    EXPECT_EQ(back.Value("c"), "linha 1\nlinha 2");
    EXPECT_FALSE(back.Load(dir / "none.opc"));

    // Whatever the code contains, exactly one folder level may lie between the options folder and
    // the file. Hence "../../etc" has to end up as a single folder name, and an empty code still
    // needs a level of its own.
    for (const char* code : {"../../etc", "a/b", ".", ""}) {
        fs::path p = TFormOptions::FileFor(code, "frmFiltro");
        EXPECT_EQ(p.parent_path().parent_path(), TFormOptions::Folder()) << code;
        EXPECT_EQ(p.parent_path().filename().string().find('/'), std::string::npos);
        EXPECT_NE(p.parent_path().filename(), "..");
        EXPECT_NE(p.parent_path().filename(), ".");
    }
}

class ListForm : public TfrmPadrao {
  public:
    ListForm() : TfrmPadrao("frmLista") {
        cdsLista.AddField("NRCNABREC", FieldType::String, 10, "Número CNAB");
        cdsLista.CreateDataSet();
        // The base screen watches the table through dtsPadrao, so this link is what lets buttons
        // and pages follow the table's state.
        dtsPadrao.SetDataSet(&cdsLista);
    }
    TClientDataSet cdsLista{"cdsLista"};
    TTabSheet tshBoletos{*this, "tshBoletos", pgcPadrao, "Boletos"};
};

TEST_F(BaseForms, MainScreenButtonsFollowTheTableAndPagesTheirMenuItems) {
    ListForm f;
    TScriptedView view(f);
    f.SetView(&view);
    f.DoCreate();
    EXPECT_EQ(f.FormStyle, TFormStyle::MDIChild);
    EXPECT_TRUE(f.sbtIncluir.Enabled());
    EXPECT_FALSE(f.sbtAlterar.Enabled());  // nothing to alter in an empty list
    EXPECT_FALSE(f.sbtConfirmar.Enabled());
    EXPECT_FALSE(f.sbtImprimir.Enabled());
    EXPECT_TRUE(f.mnuFolhaDados.Checked());

    f.OperatorClick(f.sbtIncluir);
    EXPECT_EQ(f.cdsLista.State(), DataSetState::Insert);
    EXPECT_EQ(f.pgcPadrao.ActivePage(), &f.tshFormulario);
    EXPECT_TRUE(f.mnuFormulario.Checked());
    EXPECT_FALSE(f.mnuFolhaDados.Checked());
    EXPECT_FALSE(f.sbtIncluir.Enabled());
    EXPECT_TRUE(f.mnuConfirmar.Enabled());
    f.cdsLista.FieldByName("NRCNABREC").SetString("0000000001");
    f.OperatorClick(f.sbtConfirmar);
    EXPECT_EQ(f.cdsLista.RecordCount(), 1);
    EXPECT_TRUE(f.sbtAlterar.Enabled());
    EXPECT_TRUE(f.sbtProcurar.Enabled());

    // The answer is queued before the click because deleting asks for confirmation while the click
    // is being handled. No leaves the record in place.
    view.MessageAnswers.push_back(TModalResult::No);
    f.OperatorClick(f.sbtExcluir);
    EXPECT_EQ(f.cdsLista.RecordCount(), 1);
    f.OperatorMenu(f.mnuFolhaDados);
    EXPECT_EQ(f.pgcPadrao.ActivePage(), &f.tshFolhaDados);
    f.OperatorClick(f.sbtProcurar);
    EXPECT_EQ(view.Log.back(), "procura: ");
    f.SetView(nullptr);
}

class RoutineForm : public TfrmRotiGeral {
  public:
    RoutineForm() : TfrmRotiGeral("frmRotina") {}
    // Does not call the base handler, so the flag alone shows that the click arrived.
    void sbtConfirmaClick() override { confirmed = true; }
    bool confirmed = false;
};

TEST_F(BaseForms, RoutineScreenCancelClosesAndReleasesIt) {
    // Set before the form is created, so that its view is a TScriptedView and the static_cast
    // below holds.
    Application().SetViewFactory([](TForm& f) { return std::make_unique<TScriptedView>(f); });
    auto* form = Application().CreateForm<RoutineForm>();
    auto& view = static_cast<TScriptedView&>(form->View());
    // ShowModal does not return until the form closes, so the clicks are queued in advance and run
    // inside it.
    view.ModalActions.push_back([](TForm& f) {
        auto& r = static_cast<RoutineForm&>(f);
        r.OperatorClick(r.sbtConfirma);
        EXPECT_TRUE(r.confirmed);
        r.OperatorClick(r.sbtCancel);
    });
    EXPECT_EQ(form->ShowModal(), TModalResult::Cancel);
    // The application has let go of the form by now, so the pointer serves only as an address to
    // look up and must not be dereferenced.
    EXPECT_FALSE(Application().Owns(form));
    // The factory is shared by the whole process and would otherwise reach forms created by later
    // tests.
    Application().SetViewFactory(nullptr);
}

}  // namespace
}  // namespace svc
