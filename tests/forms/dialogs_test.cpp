/*
 * Checks the text form of key lists and the dialogs a form can open: list picker, lookup search,
 * messages and the busy animation. The scripted view takes its answers from queues filled
 * beforehand and logs what it was asked to show, so a test compares the log with the expected
 * course. The dialog functions are called from a button's click handler, set off by OperatorClick,
 * because MessageDlg throws when it is called outside one.
 */
#include <gtest/gtest.h>

#include "services/data/dataset.h"
#include "services/forms/dialogs.h"
#include "services/forms/list_text.h"
#include "services/forms/lookup_button.h"
#include "tests/forms/test_form.h"

namespace svc {
namespace {

using Strings = std::vector<std::string>;
using testing::TViewed;

// Supplies a small operator table behind a data source, which both the list picker and the lookup
// button search. The button needs only the data source, since the table is reached through it.
class LookupForm : public testing::TTestForm {
  public:
    LookupForm() {
        qryOperador.AddField("CDOPERADOR", FieldType::String, 12, "Código");
        qryOperador.AddField("NMOPERADOR", FieldType::String, 40, "Nome");
        qryOperador.CreateDataSet();
        dtsOperador.SetDataSet(&qryOperador);
        btpOperador.DataSource = &dtsOperador;
    }
    void Add(const char* code, const char* name) {
        qryOperador.Append();
        qryOperador.FieldByName("CDOPERADOR").SetString(code);
        qryOperador.FieldByName("NMOPERADOR").SetString(name);
        qryOperador.Post();
    }
    TClientDataSet qryOperador{"qryOperador"};
    TDataSource dtsOperador{"dtsOperador"};
    TBtnPesquisa btpOperador{*this, "btpOperador", nullptr, "Operador"};
    std::string stListOperador;
};

TEST(ListText, KeysJoinedBySemicolonsAndSplitBackIntoValues) {
    EXPECT_EQ(JoinListText({}), "");
    EXPECT_EQ(JoinListText({"DEMO", "GERENTE", "12"}), "DEMO;GERENTE;12");
    // Splitting trims blanks around each key, also accepts commas, and drops empty pieces, so
    // ";;001;" yields just "001".
    EXPECT_EQ(SplitListText("DEMO;GERENTE; 12 "), (Strings{"DEMO", "GERENTE", "12"}));
    EXPECT_EQ(SplitListText("01,02"), (Strings{"01", "02"}));
    EXPECT_EQ(SplitListText(""), Strings{});
    EXPECT_EQ(SplitListText(";;001;"), Strings{"001"});
    EXPECT_EQ(ListKeyOf(" 001  "), "001");
    // A list text is only ever values: quotes and SQL stay inside one key.
    EXPECT_EQ(SplitListText("'1' OR '1'='1"), Strings{"'1' OR '1'='1"});
    // Each of these would not survive joining and splitting: "A;B" would come back as two keys and
    // " A" without its blank. Joining therefore throws instead of writing a list that reads back
    // differently.
    for (const char* bad : {"", "A;B", "A,B", "A\nB", " A"}) {
        EXPECT_FALSE(IsListKey(bad));
        EXPECT_THROW(JoinListText({bad}), std::invalid_argument);
    }
}

TEST(Dialogs, ListPickerSplitsTheTitleOffersTheCurrentChoiceAndKeepsTheNewOne) {
    TViewed<LookupForm> t;
    auto& f = t.form;
    f.Add("DEMO", "Operador de demonstração");
    f.Add("GERENTE", "Gerente");
    f.stListOperador = "DEMO";
    bool confirmed = false;
    // Answers are used up in the order they were queued, one for each dialog.
    t.view.ListAnswers.push_back(Strings{"DEMO", "GERENTE"});
    t.view.ListAnswers.push_back(std::nullopt);  // the operator cancels the second time
    f.sbtOk.OnClick = [&](TControl&) {
        // The last argument goes both ways: its keys are offered as the current choice, and it is
        // overwritten only when the operator confirms. The text before the bar is the title, kept
        // with its trailing blank.
        confirmed = PesquisaLista(f.dtsOperador, "CDOPERADOR",
                                  "Operador |Não há operador cadastrado.", false, f.stListOperador);
    };
    f.OperatorClick(f.sbtOk);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(t.view.Log.back(), "lista: Operador ");
    EXPECT_EQ(t.view.LastListOffered, Strings{"DEMO"});
    EXPECT_EQ(f.stListOperador, "DEMO;GERENTE");
    f.OperatorClick(f.sbtOk);
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(f.stListOperador, "DEMO;GERENTE");

    // No record to pick: the message after the bar, no dialog, the list as it was.
    f.qryOperador.EmptyDataSet();
    // Cleared so that the comparison below also proves that no list dialog was opened.
    t.view.Log.clear();
    f.OperatorClick(f.sbtOk);
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(t.view.Log, Strings{"message: Não há operador cadastrado."});
    EXPECT_EQ(f.stListOperador, "DEMO;GERENTE");
}

TEST(Dialogs, LookupButtonRunsItsEventsAroundTheSearch) {
    TViewed<LookupForm> t;
    auto& f = t.form;
    f.Add("DEMO", "Operador de demonstração");
    f.Add("GERENTE", "Gerente");
    Strings events;
    std::string picked;
    f.btpOperador.OnBeforePesq = [&](TBtnPesquisa&) { events.push_back("before"); };
    f.btpOperador.OnAfterPesq = [&](TBtnPesquisa&) {
        picked = f.qryOperador.FieldByName("CDOPERADOR").AsString();
        events.push_back("after");
    };
    // The answer plays the operator: it moves the table to record 2 and returns true for a choice
    // made. OnAfterPesq then finds GERENTE as the current record.
    t.view.ProcuraAnswers.push_back([](TClientDataSet& table) {
        table.SetRecNo(2);
        return true;
    });
    f.OperatorClick(f.btpOperador);
    t.view.ProcuraAnswers.push_back([](TClientDataSet&) { return false; });
    f.OperatorClick(f.btpOperador);
    // The second search returned false, so it ran the before event but not the after event.
    EXPECT_EQ(events, (Strings{"before", "after", "before"}));
    EXPECT_EQ(picked, "GERENTE");
    EXPECT_EQ(t.view.Log, (Strings{"procura: Operador", "procura: Operador"}));
}

TEST(Dialogs, MessagesBusyAnimationAndTheirAnswers) {
    TViewed<> t;
    TModalResult answer = TModalResult::None;
    t.view.MessageAnswers.push_back(TModalResult::OK);
    t.form.sbtOk.OnClick = [&](TControl&) {
        answer = MessageDlg("Confirma o cancelamento do boleto do retorno?",
                            TMsgDlgType::Confirmation, mbOK | mbCancel);
        ActiveShowAvi(t.form, 1, "Cancelando retorno");
        EXPECT_TRUE(t.view.Busy);
        // The exception does not leave OperatorClick; it reaches the view's log. The busy
        // animation stays on through it, so it has to be switched off separately, which is why
        // "busy off" comes last in the log.
        throw std::runtime_error("Falha no servidor");
    };
    t.form.OperatorClick(t.form.sbtOk);
    DeactiveShowAvi();
    DeactiveShowAvi();  // nothing shown: nothing happens
    EXPECT_EQ(answer, TModalResult::OK);
    EXPECT_EQ(t.view.LastButtons, static_cast<TMsgDlgButtons>(mbOK | mbCancel));
    EXPECT_EQ(t.view.Log,
              (Strings{"message: Confirma o cancelamento do boleto do retorno?",
                       "busy: Cancelando retorno", "exception: Falha no servidor", "busy off"}));
    // Unscripted questions are answered with Cancel and counted.
    t.form.sbtOk.OnClick = [&](TControl&) {
        // Cancel comes back even though only Yes and No were offered, so code that asks must treat
        // it as a refusal.
        answer = MessageDlg("?", TMsgDlgType::Confirmation, mbYes | mbNo);
    };
    t.form.OperatorClick(t.form.sbtOk);
    EXPECT_EQ(answer, TModalResult::Cancel);
    EXPECT_EQ(t.view.Unanswered, 1);
    // No click is being handled here, so there is no form for the message to belong to and the
    // call throws.
    EXPECT_THROW(MessageDlg("fora", TMsgDlgType::Information, mbOK), std::logic_error);
}

}  // namespace
}  // namespace svc
