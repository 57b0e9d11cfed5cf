#include <gtest/gtest.h>

#include "services/forms/mens_erro.h"
#include "tests/forms/test_form.h"

namespace svc {
namespace {

using Strings = std::vector<std::string>;
using testing::TViewed;

TEST(Focus, EntersContainersOutermostFirstAndExitsInnermostFirst) {
    TViewed<> t;
    auto& f = t.form;
    f.edtA1.SetFocus();
    EXPECT_EQ(f.Events, (Strings{"enter panA", "enter edtA1"}));
    f.Events.clear();
    f.edtA2.SetFocus();  // same panel: the panel neither exits nor enters
    EXPECT_EQ(f.Events, (Strings{"exit edtA1", "enter edtA2"}));
    f.Events.clear();
    f.edtB1.SetFocus();
    EXPECT_EQ(f.Events,
              (Strings{"exit edtA2", "exit panA", "enter panB", "enter grpB", "enter edtB1"}));
    EXPECT_EQ(f.ActiveControl(), &f.edtB1);
    f.Events.clear();
    f.edtB1.SetFocus();
    EXPECT_TRUE(f.Events.empty());
}

TEST(Focus, AnExitThatAbortsKeepsTheFocusAndShowsItsMessage) {
    TViewed<> t;
    auto& f = t.form;
    f.edtA1.SetFocus();
    f.Events.clear();
    f.panA.OnExit = [&](TWinControl&) {
        f.Events.push_back("exit panA");
        f.edtA1.SetFocus();  // a check puts the focus back on its field, then stops
        Consiste::MensErro("Empresa deve ser informada.", true);
    };
    f.OperatorFocus(f.edtB1);
    EXPECT_EQ(f.ActiveControl(), &f.edtA1);
    EXPECT_EQ(f.Events, (Strings{"exit edtA1", "exit panA"}));
    EXPECT_EQ(t.view.Errors(), Strings{"Empresa deve ser informada."});
    EXPECT_TRUE(t.view.Exceptions().empty());
}

TEST(Focus, AHandlerMovingTheFocusRedirectsTheMove) {
    TViewed<> t;
    auto& f = t.form;
    f.edtA1.SetFocus();
    f.Events.clear();
    // Leaving the first edit sends the focus to its neighbour: the panel stays entered.
    f.edtA1.OnExit = [&](TWinControl&) {
        f.Events.push_back("exit edtA1");
        f.edtA2.SetFocus();
    };
    f.OperatorFocus(f.edtB1);
    EXPECT_EQ(f.ActiveControl(), &f.edtA2);
    EXPECT_EQ(f.Events, (Strings{"exit edtA1", "enter edtA2"}));

    // Entering a panel sends the focus elsewhere: the move goes on from the panel.
    f.edtA1.OnExit = f.edtA2.OnExit;
    f.Events.clear();
    f.panB.OnEnter = [&](TWinControl&) {
        f.Events.push_back("enter panB");
        f.edtA1.SetFocus();
    };
    f.OperatorFocus(f.edtB1);
    EXPECT_EQ(f.ActiveControl(), &f.edtA1);
    EXPECT_EQ(f.Events, (Strings{"exit edtA2", "exit panA", "enter panB", "exit panB", "enter panA",
                                 "enter edtA1"}));
}

TEST(Focus, ControlsThatCannotTakeTheFocus) {
    TViewed<> t;
    auto& f = t.form;
    f.panB.SetEnabled(false);
    EXPECT_FALSE(f.edtB1.CanFocus());
    EXPECT_THROW(f.edtB1.SetFocus(), EInvalidOperation);
    f.panB.SetEnabled(true);
    f.grpB.SetVisible(false);
    EXPECT_THROW(f.edtB1.SetFocus(), EInvalidOperation);
    EXPECT_THROW(f.panA.SetFocus(), EInvalidOperation);  // containers hold it only for others
    // From a handler the fault goes to the general error report.
    f.btnOk.OnClick = [&](TControl&) { f.edtB1.SetFocus(); };
    f.OperatorClick(f.btnOk);
    ASSERT_EQ(t.view.Exceptions().size(), 1u);
    EXPECT_NE(t.view.Exceptions()[0].find("edtB1"), std::string::npos);
    // The operator cannot put the focus there either.
    f.OperatorFocus(f.edtB1);
    EXPECT_EQ(f.ActiveControl(), &f.btnOk);
}

TEST(Focus, ClickingAPushButtonMovesTheFocusFirstAFlatButtonDoesNot) {
    TViewed<> t;
    auto& f = t.form;
    int pushed = 0, flat = 0;
    f.btnOk.OnClick = [&](TControl&) { ++pushed; };
    f.sbtOk.OnClick = [&](TControl&) { ++flat; };
    f.edtA1.SetFocus();
    f.panA.OnExit = [&](TWinControl&) { Consiste::MensErro("Arquivo deve ser informado.", true); };
    f.Events.clear();
    f.OperatorClick(f.btnOk);
    EXPECT_EQ(pushed, 0);  // the refused exit cancels the click
    EXPECT_EQ(f.ActiveControl(), &f.edtA1);
    f.OperatorClick(f.sbtOk);
    EXPECT_EQ(flat, 1);
    EXPECT_EQ(f.Events, Strings{"exit edtA1"});
    EXPECT_EQ(f.ActiveControl(), &f.edtA1);

    f.panA.OnExit = nullptr;
    f.OperatorClick(f.btnOk);
    EXPECT_EQ(pushed, 1);
    EXPECT_EQ(f.ActiveControl(), &f.btnOk);
    // Disabled controls take no click.
    f.sbtOk.SetEnabled(false);
    f.OperatorClick(f.sbtOk);
    EXPECT_EQ(flat, 1);
}

}  // namespace
}  // namespace svc
