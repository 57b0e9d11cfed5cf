// Logging in against a real server: what the server answers and how the dialog shows it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "host/login_dialog.h"
#include "host/login_flow.h"
#include "services/util/morvala.h"
#include "tests/host/ui_test_main.h"

namespace host {
namespace {

// The tests share one server, fetched when the suite starts. The addresses they use carry their
// own port, so the default 8200 in the options does not decide where a connection goes.
class LoginTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server = &hosttest::SharedServer(); }
    static inline hosttest::DemoServer* server = nullptr;
    ConnectionOptions options_{8200, {}};
};

TEST_F(LoginTest, RightPasswordOpensASessionWithTheOperatorsCompanies) {
    Credentials c{server->Address(), "DEMO", server->Password()};
    AuthOutcome auth = Authenticate(c, options_);
    ASSERT_TRUE(auth.Ok) << auth.Message << "\n" << server->Log();
    // Authenticate works on the caller's own credentials and empties the password there, so a
    // second login needs the password set again.
    EXPECT_TRUE(c.Password.empty()) << "password kept after the login";
    EXPECT_EQ(auth.Context.OperatorCode, "DEMO");
    EXPECT_EQ(auth.Context.Companies, std::vector<std::string>{"01"});
    EXPECT_EQ(auth.Context.Token.size(), 64u);
    EXPECT_EQ(auth.Address, (ServerAddress{"127.0.0.1", server->Port()}));
    EXPECT_FALSE(BranchesOf(auth.Context, "01").empty());
}

TEST_F(LoginTest, RefusalsSayWhatToCorrect) {
    // The port was released before the number was returned, so a connection to it should be
    // refused.
    const int closedPort = hosttest::FreeLoopbackPort();
    struct Case {
        Credentials credentials;
        LoginField field;
        std::string messageStart;
    };
    // A wrong password and an unknown operator give the same field and message, so the answer does
    // not reveal which operators exist. The other rows fail on a blank field, an address out of
    // range or a server that does not answer.
    const Case cases[] = {
        {{server->Address(), "DEMO", "wrong"},
         LoginField::Password,
         "Operador ou senha inválidos."},
        {{server->Address(), "NINGUEM", server->Password()},
         LoginField::Password,
         "Operador ou senha inválidos."},
        {{server->Address(), "  ", "x"}, LoginField::Operator, "Informe o operador."},
        {{server->Address(), "DEMO", ""}, LoginField::Password, "Informe a senha."},
        {{"srv:99999", "DEMO", "x"}, LoginField::Server, "Endereço do servidor inválido"},
        {{"127.0.0.1:" + std::to_string(closedPort), "DEMO", "x"},
         LoginField::Server,
         "Não foi possível conectar ao servidor 127.0.0.1:" + std::to_string(closedPort)},
    };
    // Copied on purpose: the table is const, while Authenticate clears the password it is given.
    for (auto c : cases) {
        AuthOutcome auth = Authenticate(c.credentials, options_);
        EXPECT_FALSE(auth.Ok);
        EXPECT_EQ(auth.Field, c.field) << auth.Message;
        // A match at position 0 tests the start of the text, which leaves room for details after
        // it.
        EXPECT_EQ(auth.Message.rfind(c.messageStart, 0), 0u) << auth.Message;
        EXPECT_TRUE(c.credentials.Password.empty());
    }
}

// Three calls to accept walk through the dialog: a wrong password, the right one with no company
// chosen, then a company. The widgets are found by object name, so renaming one in the dialog
// breaks this test.
TEST_F(LoginTest, DialogStaysOpenOnAWrongPasswordAndOffersTheAllowedCompanies) {
    LoginDialog dialog(options_);
    auto* serverEdit = dialog.findChild<QLineEdit*>("serverEdit");
    auto* operatorEdit = dialog.findChild<QLineEdit*>("operatorEdit");
    auto* passwordEdit = dialog.findChild<QLineEdit*>("passwordEdit");
    auto* companyCombo = dialog.findChild<QComboBox*>("companyCombo");
    auto* branchCombo = dialog.findChild<QComboBox*>("branchCombo");
    ASSERT_TRUE(serverEdit && operatorEdit && passwordEdit && companyCombo && branchCombo);
    EXPECT_EQ(passwordEdit->echoMode(), QLineEdit::Password);

    dialog.SetServer(QString::fromStdString(server->Address()));
    dialog.SetOperator("GERENTE");
    dialog.show();
    passwordEdit->setText("wrong");
    dialog.accept();
    // A new QDialog already has the result Rejected, so this shows that accept did not finish the
    // dialog; visibility is what proves it stayed open.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Message(), "Operador ou senha inválidos.");
    EXPECT_TRUE(passwordEdit->text().isEmpty());

    // GERENTE works for two companies: the dialog asks which one.
    passwordEdit->setText(QString::fromStdString(server->Password()));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Message(), "Informe a empresa.");
    ASSERT_EQ(companyCombo->count(), 2);
    EXPECT_EQ(companyCombo->itemText(0), "01");
    EXPECT_EQ(companyCombo->itemText(1), "02");
    // The password field is emptied after a successful login too, not just after a refusal.
    EXPECT_TRUE(passwordEdit->text().isEmpty());

    // The session is kept: choosing a company needs no password again.
    companyCombo->setEditText("2");
    // Typing the company must refill the branches at once, before accept is called.
    EXPECT_GE(branchCombo->count(), 1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << dialog.Message().toStdString();
    EXPECT_EQ(dialog.Chosen().Company, "02");
    // No branch is set by the test, so the choice must be the first one offered.
    EXPECT_EQ(dialog.Chosen().Branch, branchCombo->itemText(0).toStdString());
    EXPECT_EQ(dialog.Auth().Context.OperatorCode, "GERENTE");
}

// ApplyLogin copies the outcome into the Morvala globals, which are read back here without the
// outcome object. The branch typed as "1" must arrive there completed to 0001, and the host
// without its port.
TEST_F(LoginTest, LoginFillsTheLoginGlobals) {
    Credentials c{server->Address(), "GERENTE", server->Password()};
    AuthOutcome auth = Authenticate(c, options_);
    ASSERT_TRUE(auth.Ok) << auth.Message;
    Workplace place = ChooseWorkplace(auth.Context, "01", "1");
    ASSERT_TRUE(place.Ok) << place.Message;
    ApplyLogin(auth, place);
    EXPECT_EQ(svc::Morvala::Operador(), "GERENTE");
    EXPECT_EQ(svc::Morvala::EmprProc(), "01");
    EXPECT_EQ(svc::Morvala::FiliProc(), "0001");
    EXPECT_EQ(svc::Morvala::WebURL(), "127.0.0.1");
    EXPECT_EQ(svc::Morvala::WebPort(), server->Port());
    // Access to company 02 remains although 01 was chosen: the globals hold what the operator may
    // use, not just the current workplace.
    EXPECT_TRUE(svc::Morvala::AcessoOperEmpresa("GERENTE", "02"));
    EXPECT_GT(svc::Morvala::DataProc("0001"), 0.0);
}

}  // namespace
}  // namespace host
