// The module as the host sees it: loaded with dlopen, opened through IniProc, its forms
// living and going as the package says, against a real server and lookup database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

#include "browser/retorno_form.h"
#include "filter/filtro_form.h"
#include "services/util/datetime.h"
#include "services/util/morvala.h"
#include "tests/module/test_host.h"

namespace module_test {
namespace {

using svc::SysUtils::EncodeDate;

DemoServer* g_server = nullptr;
TestHost* g_host = nullptr;
ModalWatcher* g_watcher = nullptr;
const svc::TDateTime kProcessingDate = EncodeDate(2024, 3, 15);

class ModuleEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        g_server = new DemoServer;
        g_server->Login("DEMO", "01");
        g_watcher = new ModalWatcher;
        g_host = new TestHost;
        std::string error;
        ASSERT_TRUE(g_host->Load(error)) << error;
    }
    void TearDown() override {
        delete g_host;
        delete g_watcher;
        delete g_server;
    }
};

std::vector<QMdiSubWindow*> Retornos() {
    return g_host->Windows("Retorno");
}

TEST(Module, TheEntryAndTheUnitVariablesAreExported) {
    EXPECT_NE(g_host->Symbol("IniProc"), nullptr);
    // Reachable through the module, and the very variables the forms use.
    EXPECT_EQ(g_host->Symbol("_ZN12Cli_rec0020010boIdCriadoE"), &Cli_rec00200::boIdCriado);
    EXPECT_EQ(g_host->Symbol("_ZN12Cli_rec0020120frmFiltroRetornoCNABE"),
              &Cli_rec00201::frmFiltroRetornoCNAB);
}

TEST(Module, TwoCallsGiveOneRetornoWindowRestoredAndBroughtForward) {
    int connects = g_server->Connects();
    g_host->IniProc();
    ASSERT_EQ(Retornos().size(), 1u);
    QMdiSubWindow* sub = Retornos()[0];
    ASSERT_TRUE(Cli_rec00200::boIdCriado);
    Cli_rec00200::TfrmRetornoCNAB* form = Cli_rec00200::frmRetornoCNAB;
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(g_server->Connects(), connects + 1);
    // The company of the login, named from the lookup.
    EXPECT_EQ(sub->findChild<QLineEdit*>("medCdEmpresa")->text(), "01");
    EXPECT_FALSE(sub->findChild<QLineEdit*>("edtNmEmpresa")->text().isEmpty());
    EXPECT_EQ(sub->findChild<QLabel*>("lblCodTela")->text(), "REC00200");

    // Another window in front, ours minimized: the second call brings it back.
    QMdiSubWindow* other = g_host->Mdi()->addSubWindow(new QLabel("outra janela"));
    other->show();
    g_host->Mdi()->setActiveSubWindow(other);
    sub->showMinimized();
    ASSERT_TRUE(sub->isMinimized());
    g_host->IniProc();
    EXPECT_EQ(Retornos().size(), 1u);
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(g_host->Mdi()->currentSubWindow(), sub);
    EXPECT_EQ(Cli_rec00200::frmRetornoCNAB, form);
    EXPECT_EQ(g_server->Connects(), connects + 1);
    delete other;
    EXPECT_TRUE(g_watcher->Closed.empty());
}

TEST(Module, ClosingTheWindowAndCallingAgainGivesANewConnectedOne) {
    if (!Cli_rec00200::boIdCriado) g_host->IniProc();
    ASSERT_EQ(Retornos().size(), 1u);
    QPointer<QMdiSubWindow> first = Retornos()[0];
    int connects = g_server->Connects();
    first->close();  // the operator closes it
    ASSERT_TRUE(WaitFor([&] { return first.isNull(); }));
    EXPECT_FALSE(Cli_rec00200::boIdCriado);
    EXPECT_EQ(Cli_rec00200::frmRetornoCNAB, nullptr);
    EXPECT_TRUE(Retornos().empty());

    g_host->IniProc();
    ASSERT_EQ(Retornos().size(), 1u);
    EXPECT_TRUE(Cli_rec00200::boIdCriado);
    EXPECT_EQ(g_server->Connects(), connects + 1);
    EXPECT_TRUE(Cli_rec00200::frmRetornoCNAB->netRetornoCNAB.Connected());
}

TEST(Module, TheHiddenFilterIsCreatedOnFirstUseWithTheClearedCriteria) {
    ASSERT_EQ(Cli_rec00201::frmFiltroRetornoCNAB, nullptr);
    Cli_rec00201::CriaFiltroRetornoCNAB("ESCONDE_FILTRO");
    ASSERT_NE(Cli_rec00201::frmFiltroRetornoCNAB, nullptr);
    EXPECT_FALSE(Cli_rec00201::frmFiltroRetornoCNAB->Showing());
    EXPECT_EQ(Cli_rec00201::Filtro.DtRetIni, kProcessingDate);
    EXPECT_EQ(Cli_rec00201::Filtro.DtRetFin, kProcessingDate);
    // Any other mode only makes sure it exists.
    auto* form = Cli_rec00201::frmFiltroRetornoCNAB;
    Cli_rec00201::CriaFiltroRetornoCNAB("OUTRO");
    EXPECT_EQ(Cli_rec00201::frmFiltroRetornoCNAB, form);
}

// Runs one operator session on the filter's window while it is shown modally.
void OnFilterWindow(std::function<void(QWidget*)> session) {
    g_watcher->Handler = [session](QWidget* w) {
        if (w->objectName() != "frmFiltroRetornoCNAB_window") return false;
        auto run = session;  // the handler goes away with the next line
        g_watcher->Handler = nullptr;
        run(w);
        return true;
    };
}

void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

TEST(Module, TheFilterKeepsItsCriteriaBetweenUses) {
    // Confirmed criteria are kept.
    OnFilterWindow([](QWidget* w) {
        Type(w->findChild<QLineEdit*>("depDtIniVen"), "01/03/2024");
        w->findChild<QToolButton*>("sbtConfirma")->click();
    });
    Cli_rec00201::CriaFiltroRetornoCNAB("BOTAO_FILTRO");
    EXPECT_EQ(Cli_rec00201::Filtro.DtRetIni, EncodeDate(2024, 3, 1));

    // The next time the form shows them; closing it after a change keeps them.
    QString shown;
    OnFilterWindow([&](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>("depDtIniVen");
        shown = edit->text();
        Type(edit, "10/03/2024");
        w->close();
    });
    Cli_rec00201::CriaFiltroRetornoCNAB("BOTAO_FILTRO");
    EXPECT_EQ(shown, "01/03/2024");
    EXPECT_EQ(Cli_rec00201::Filtro.DtRetIni, EncodeDate(2024, 3, 1));
    EXPECT_FALSE(Cli_rec00201::frmFiltroRetornoCNAB->Showing());

    // Unseen, it applies them again and puts them back into its controls.
    Cli_rec00201::CriaFiltroRetornoCNAB("ESCONDE_FILTRO");
    EXPECT_EQ(Cli_rec00201::Filtro.DtRetIni, EncodeDate(2024, 3, 1));
    EXPECT_EQ(Cli_rec00201::frmFiltroRetornoCNAB->depDtIniVen.Text(), "01/03/2024");
    EXPECT_TRUE(g_watcher->Closed.empty());
}

TEST(Module, UnloadingReleasesTheFormsAndTheirWindows) {
    if (!Cli_rec00200::boIdCriado) g_host->IniProc();
    if (!Cli_rec00201::frmFiltroRetornoCNAB) Cli_rec00201::CriaFiltroRetornoCNAB("");
    QPointer<QMdiSubWindow> retorno = Retornos().at(0);
    QPointer<QWidget> filter;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmFiltroRetornoCNAB_window") filter = w;
    ASSERT_FALSE(filter.isNull());
    g_host->Unload();
    EXPECT_TRUE(retorno.isNull());
    EXPECT_TRUE(filter.isNull());
    EXPECT_EQ(Cli_rec00201::frmFiltroRetornoCNAB, nullptr);
    EXPECT_FALSE(Cli_rec00200::boIdCriado);
    EXPECT_EQ(Cli_rec00201::Filtro, Cli_rec00201::TFILTRO{});
}

}  // namespace
}  // namespace module_test

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new module_test::ModuleEnvironment);
    return RUN_ALL_TESTS();
}
