#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "services/forms/check_result.h"
#include "services/forms/mens_erro.h"
#include "services/forms/menu.h"
#include "services/net/rpc_protocol.h"
#include "tests/forms/test_form.h"

namespace svc {
namespace {

using Strings = std::vector<std::string>;
using testing::TViewed;

TEST(Dispatch, AbortEndsTheHandlerAndOtherFailuresReachTheGeneralReport) {
    TViewed<> t;
    auto& f = t.form;
    Strings done;
    // MensErro with true throws after showing its text, so "checked" is added only when ok holds.
    // The handler's two checks therefore leave a single entry.
    auto check = [&](bool ok) {
        if (!ok) Consiste::MensErro("Banco deve ser informado.", true);
        done.push_back("checked");
    };
    f.sbtOk.OnClick = [&](TControl&) {
        check(true);
        check(false);
        done.push_back("after");  // never reached
    };
    f.OperatorClick(f.sbtOk);
    EXPECT_EQ(done, Strings{"checked"});
    EXPECT_EQ(t.view.Errors(), Strings{"Banco deve ser informado."});
    // The abort only unwinds the handler. Its message was already shown, so it must not be
    // reported a second time as an exception.
    EXPECT_TRUE(t.view.Exceptions().empty());

    // One row for each kind of throw: a server error, a standard exception, and a plain int, which
    // carries no text and so gets the fixed one.
    struct Case {
        std::function<void()> fail;
        std::string shown;
    } cases[] = {
        {[] { throw EServerError(-32000, "Boleto não encontrado no sistema"); },
         "Boleto não encontrado no sistema"},
        {[] { throw std::runtime_error("Disco cheio."); }, "Disco cheio."},
        {[] { throw 42; }, "Erro inesperado."},
    };
    for (auto& c : cases) {
        t.view.Log.clear();
        f.sbtOk.OnClick = [&](TControl&) { c.fail(); };
        f.OperatorClick(f.sbtOk);
        EXPECT_EQ(t.view.Exceptions(), Strings{c.shown});
        EXPECT_TRUE(t.view.Errors().empty());
    }
}

TEST(Dispatch, CheckResultServFailureIsReportedThroughTheView) {
    TViewed<> t;
    TServerAnswer answer;
    // The error arrives as a value inside the answer. CheckResultServ throws it, so it ends among
    // the exceptions, not the errors.
    answer.Error = EServerError(-32001, "Empresa não relacionada ao operador logado.");
    t.form.sbtOk.OnClick = [&](TControl&) { svc::Consiste::CheckResultServ(answer, true, 0); };
    t.form.OperatorClick(t.form.sbtOk);
    EXPECT_EQ(t.view.Exceptions(), Strings{"Empresa não relacionada ao operador logado."});
}

TEST(Dispatch, MensErroOutsideEveryEventGoesToTheApplicationAndStillAborts) {
    Strings reported;
    // No event is running here, so there is no form whose view could show the text, and the
    // application's hook receives it.
    Application().OnException = [&](const std::string& text) { reported.push_back(text); };
    try {
        Consiste::MensErro("Arquivo não existe.", true);
        FAIL() << "no abort";
    } catch (const EAbortOperation& e) {
        EXPECT_STREQ(e.what(), "Arquivo não existe.");
    }
    EXPECT_EQ(reported, Strings{"Arquivo não existe."});
    // The hook refers to the local list, so it must not outlive this test.
    Application().OnException = nullptr;
}

TEST(Dispatch, TheFormOfTheEventIsCurrentWhileItRuns) {
    TViewed<> a;
    TViewed<> b;
    EXPECT_EQ(TForm::Current(), nullptr);
    a.form.sbtOk.OnClick = [&](TControl&) {
        EXPECT_EQ(TForm::Current(), &a.form);
        // The inner event has to restore the outer form when it ends, not clear it. Otherwise the
        // message below would miss a's view.
        b.form.OperatorClick(b.form.sbtOk);  // a nested event of another form
        EXPECT_EQ(TForm::Current(), &a.form);
        Consiste::MensErro("Data de retorno final deve ser informada.", true);
    };
    b.form.sbtOk.OnClick = [&](TControl&) { EXPECT_EQ(TForm::Current(), &b.form); };
    a.form.OperatorClick(a.form.sbtOk);
    EXPECT_EQ(a.view.Errors(), Strings{"Data de retorno final deve ser informada."});
    EXPECT_TRUE(b.view.Errors().empty());
}

class KeyForm : public testing::TTestForm {
  public:
    KeyForm() {
        // Lets the form's FormKeyDown see a key before the focused control does.
        KeyPreview = true;
        mnuFiltro.OnClick = [this](TMenuItem&) { Keys.push_back("filtro"); };
        edtA1.OnKeyDown = [this](TWinControl&, TKey& key, TShiftState) {
            Keys.push_back("edit " + std::to_string(key));
            // Setting the key to 0 marks it as used, which makes OperatorKeyDown return true.
            if (key == vk::Delete) key = 0;
        };
        edtA1.OnKeyPress = [this](TWinControl&, char32_t& key) {
            if (key == U'-') key = 0;
        };
    }
    void FormKeyDown(TKey& key, TShiftState shift) override {
        if (key == vk::Return && shift == ssCtrl) {
            Keys.push_back("confirma");
            key = 0;
        }
    }
    TMenuItem mnuFiltro{*this, "mnuFiltro", nullptr, "&Filtrar", "Ctrl+L"};
    Strings Keys;
};

TEST(Dispatch, KeysGoToShortCutsThenTheFormThenTheControl) {
    TViewed<KeyForm> t;
    auto& f = t.form;
    f.edtA1.SetFocus();
    EXPECT_TRUE(f.OperatorKeyDown(&f.edtA1, 'L', ssCtrl));
    EXPECT_TRUE(f.OperatorKeyDown(&f.edtA1, vk::Return, ssCtrl));
    EXPECT_TRUE(f.OperatorKeyDown(&f.edtA1, vk::Delete, 0));
    EXPECT_FALSE(f.OperatorKeyDown(&f.edtA1, 'X', 0));
    // 'L' and Return stop before the edit. Delete (46) and 'X' (88) reach it, and only Delete is
    // consumed there.
    EXPECT_EQ(f.Keys, (Strings{"filtro", "confirma", "edit 46", "edit 88"}));
    f.mnuFiltro.SetEnabled(false);  // a disabled item's short cut does nothing
    f.Keys.clear();
    EXPECT_FALSE(f.OperatorKeyDown(&f.edtA1, 'L', ssCtrl));
    // With the item disabled, Ctrl+L falls through the form to the edit as plain key 76 and stays
    // unused.
    EXPECT_EQ(f.Keys, Strings{"edit 76"});
    EXPECT_TRUE(f.OperatorKeyPress(&f.edtA1, U'-'));
    EXPECT_FALSE(f.OperatorKeyPress(&f.edtA1, U'5'));
}

TEST(Dispatch, F1OpensTheHelpPageOfTheContextOrSaysThereIsNone) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("forms_help_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Rechelp");
    std::ofstream(dir / "Rechelp" / "12600201.html") << "<h1>Filtro</h1>";
    TViewed<> t;
    t.form.HelpFolder = dir.string();
    // The page path is built from the help file's name without its extension, then the context
    // number: Rechelp/12600201.html.
    t.form.HelpFile = "Rechelp.hlp";
    t.form.HelpContext = 12600201;
    EXPECT_TRUE(t.form.OperatorKeyDown(nullptr, vk::F1, 0));
    EXPECT_EQ(t.view.Log.back(), "help: " + (dir / "Rechelp" / "12600201.html").string());
    t.form.HelpContext = 12600299;
    t.form.OperatorKeyDown(nullptr, vk::F1, 0);
    ASSERT_EQ(t.view.Messages().size(), 1u);
    EXPECT_NE(t.view.Messages()[0].find("12600299.html"), std::string::npos);
    fs::remove_all(dir);
}

// A view that takes or declines the offer to log in again.
struct TOfferView : TScriptedView {
    using TScriptedView::TScriptedView;
    bool Take = false;
    Strings Offers;
    bool OfferLogInAgain(const std::string& text) override {
        Offers.push_back(text);
        return Take;
    }
};

TEST(Dispatch, OnlyALostSessionOffersToLogInAgainAndOnlyATakenOfferLogsIn) {
    testing::TTestForm form;
    TOfferView view(form);
    form.SetView(&view);
    int logins = 0;
    Application().OnLogInAgain = [&] { return ++logins > 0; };
    auto fail = [&](int code) {
        form.sbtOk.OnClick = [code](TControl&) { throw EServerError(code, "Falhou."); };
        form.OperatorClick(form.sbtOk);
    };

    fail(RpcError::MethodFailed);
    EXPECT_TRUE(view.Offers.empty());
    EXPECT_EQ(view.Exceptions(), Strings{"Falhou."});
    fail(RpcError::NoSession);
    EXPECT_EQ(view.Offers, Strings{"Falhou."});
    EXPECT_EQ(logins, 0) << "declined";
    view.Take = true;
    fail(RpcError::NoSession);
    EXPECT_EQ(logins, 1);

    // A program that cannot log in again only reports the failure.
    Application().OnLogInAgain = nullptr;
    fail(RpcError::NoSession);
    EXPECT_EQ(view.Offers.size(), 2u);
    EXPECT_EQ(view.Exceptions(), (Strings{"Falhou.", "Falhou."}));
    form.SetView(nullptr);
}

}  // namespace
}  // namespace svc
