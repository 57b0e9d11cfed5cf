// A session lost while the host runs: the call that fails offers to log in again, the
// login dialog comes back for the same operator, and the next call works with the open
// windows and their data as they were. Real widgets, the real module, a real server.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <cstdlib>
#include <memory>

#include "browser/retorno_form.h"
#include "host/login_again.h"
#include "host/login_dialog.h"
#include "host/main_window.h"
#include "host/module_loader.h"
#include "services/qt/dataset_model.h"
#include "services/util/morvala.h"
#include "tests/browser/demo_import.h"
#include "tests/browser/demo_server.h"
#include "tests/support/modal_dialog.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

using testsupport::ModalAnswer;

constexpr const char* kLostSession = "Sessão inválida: entre no sistema novamente.";

// Loaded once for the executable: the module's units live until the process ends.
ModuleLoader& Module() {
    static ModuleLoader* loader = new ModuleLoader;
    return *loader;
}

class LostSession : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
        server_ = std::make_unique<browsertest::DemoServer>();
        svc::TNetConnection net("netImporta");
        net.Host = "127.0.0.1";
        net.Port = server_->Port();
        net.SetSessionToken(svc::Morvala::SessionToken());
        browsertest::ImportDemoReturn(net, browsertest::DemoReturn(),
                                      files_.File("CN130325.RET").string());

        // Logged in as the host does it.
        Credentials credentials{"127.0.0.1", "DEMO", browsertest::kDemoPassword};
        LoginSession session;
        session.Auth = Authenticate(credentials, Connection());
        ASSERT_TRUE(session.Auth.Ok) << session.Auth.Message;
        session.Place = ChooseWorkplace(session.Auth.Context, "01", "0001");
        ASSERT_TRUE(session.Place.Ok) << session.Place.Message;
        ApplyLogin(session.Auth, session.Place);

        window_ = std::make_unique<MainWindow>(Module(), RETORNO_MODULE_FILE);
        window_->ShowSession(SummaryOf(session));
        again_ = std::make_unique<LoginAgain>(*window_, Connection(), session);
        window_->show();
        ASSERT_TRUE(window_->OpenRetorno());
        form_ = Cli_rec00200::frmRetornoCNAB;
        ASSERT_NE(form_, nullptr);
        sub_ = window_->MdiArea()->subWindowList().value(0);
        ASSERT_NE(sub_, nullptr);
        form_->OperatorFocus(form_->dbgPadrao);  // leaving the company panel loads the list
        ASSERT_GT(ListRows(), 0);
    }

    void TearDown() override {
        if (window_) window_->close();
        QApplication::processEvents();
        again_.reset();
        window_.reset();
        server_.reset();
        ::unsetenv("XDG_CONFIG_HOME");
    }

    ConnectionOptions Connection() const { return {server_->Port(), {}}; }

    // Rows the list of returns shows.
    int ListRows() {
        auto* grid = sub_->findChild<QTableView*>("dbgPadrao");
        if (!grid) return -1;
        if (auto* model = qobject_cast<svc::ui::TDataSetModel*>(grid->model())) model->Flush();
        return grid->model()->rowCount();
    }

    // The Verify button: asks the server for the list of returns again.
    void Verify() {
        auto* button = sub_->findChild<QToolButton*>("sbtVerificar");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->click();
        QApplication::processEvents();
    }

    // Answers the offer of a lost session with one of its buttons; gives its text.
    static void Answer(QWidget* w, const char* button, QString& text) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr) << w->objectName().toStdString();
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) return b->click();
        ADD_FAILURE() << "no button " << button;
        box->reject();
    }

    // Answers the login dialog with the demo password, after checking that it asks for
    // the same operator.
    std::unique_ptr<ModalAnswer> AnswerLogin() {
        return std::make_unique<ModalAnswer>([](QWidget* w) {
            auto* dialog = qobject_cast<LoginDialog*>(w);
            ASSERT_NE(dialog, nullptr) << w->objectName().toStdString();
            auto* login = dialog->findChild<QLineEdit*>("operatorEdit");
            EXPECT_EQ(login->text(), "DEMO");
            EXPECT_TRUE(login->isReadOnly());
            dialog->findChild<QLineEdit*>("passwordEdit")->setText(browsertest::kDemoPassword);
            dialog->accept();
            EXPECT_EQ(dialog->Message(), "") << "the login was refused";
        });
    }

    std::unique_ptr<browsertest::DemoServer> server_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<LoginAgain> again_;
    Cli_rec00200::TfrmRetornoCNAB* form_ = nullptr;
    QMdiSubWindow* sub_ = nullptr;

  private:
    testsupport::TempDir config_{"retorno-host-config"};
    testsupport::TempDir files_{"retorno-host-files"};
};

TEST_F(LostSession, TheFailedCallOffersToLogInAgainAndTheNextCallWorks) {
    const int rows = ListRows();
    const std::string oldToken = svc::Morvala::SessionToken();
    server_->EndSession(oldToken);
    const int asked = server_->Calls("GetCNABRec");

    // Declined: the failure only, and the session stays lost.
    QString shown;
    {
        ModalAnswer decline([&](QWidget* w) { Answer(w, "Cancelar", shown); });
        Verify();
    }
    EXPECT_EQ(shown, kLostSession);
    EXPECT_EQ(svc::Morvala::SessionToken(), oldToken);

    // Taken: the login dialog, then a new session for the open window.
    shown.clear();
    std::unique_ptr<ModalAnswer> login;
    {
        ModalAnswer accept([&](QWidget* w) {
            login = AnswerLogin();  // the dialog comes once the offer has closed
            Answer(w, "Entrar novamente", shown);
        });
        Verify();
    }
    login.reset();
    EXPECT_EQ(shown, kLostSession);
    EXPECT_NE(svc::Morvala::SessionToken(), oldToken);
    EXPECT_EQ(form_->netRetornoCNAB.SessionToken(), svc::Morvala::SessionToken());
    // Nothing was repeated for the operator, and nothing on screen went away.
    EXPECT_EQ(server_->Calls("GetCNABRec"), asked);
    EXPECT_EQ(window_->MdiArea()->subWindowList().value(0), sub_);
    EXPECT_EQ(ListRows(), rows);

    // The operator repeats what failed; it works now.
    testsupport::ModalWatchdog nothingAsked;
    Verify();
    EXPECT_EQ(server_->Calls("GetCNABRec"), asked + 1);
    EXPECT_EQ(ListRows(), rows);
}

// Asked for while the session still lives: the new one replaces it, on the server too.
TEST_F(LostSession, SistemaEntrarNovamenteGivesTheOpenWindowsANewSession) {
    const int rows = ListRows();
    const std::string oldToken = svc::Morvala::SessionToken();
    auto* action = window_->findChild<QAction*>("actionEntrarNovamente");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "&Entrar novamente");
    {
        auto login = AnswerLogin();
        action->trigger();
    }
    EXPECT_NE(svc::Morvala::SessionToken(), oldToken);
    EXPECT_TRUE(window_->windowTitle().contains("Empresa 01 / Filial 0001 - DEMO"));
    svc::TNetConnection old("netAntiga");
    old.Host = "127.0.0.1";
    old.Port = server_->Port();
    old.SetSessionToken(oldToken);
    svc::TServerAnswer answer = old.Call("GetParametros");
    ASSERT_TRUE(answer.Failed());
    EXPECT_EQ(answer.Error->what(), std::string(kLostSession));
    EXPECT_EQ(ListRows(), rows);

    const int asked = server_->Calls("GetCNABRec");
    testsupport::ModalWatchdog nothingAsked;
    Verify();
    EXPECT_EQ(server_->Calls("GetCNABRec"), asked + 1);
    EXPECT_EQ(ListRows(), rows);
}

}  // namespace
}  // namespace host

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
