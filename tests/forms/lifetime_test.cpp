/*
 * Follows forms from creation to destruction through the application object, recording each life
 * event in a global list. Closing a form asks FormClose for an action, which decides whether the
 * form is freed, hidden or minimized. A release waits until the running handler has returned, or
 * until the event loop runs the posted job when a poster is set. The view factory and the poster
 * belong to the shared application, so the fixture installs and removes them around each test.
 */
#include <gtest/gtest.h>

#include "services/forms/application.h"
#include "tests/forms/test_form.h"

namespace svc {
namespace {

using Strings = std::vector<std::string>;

// Global because the last entry is written by the form's own destructor, when no member of the
// form could still be read. SetUp empties it.
Strings g_events;

// A form that says when it is created, activated, closed and destroyed.
class LifeForm : public testing::TTestForm {
  public:
    explicit LifeForm(TCloseAction action = TCloseAction::Free) : action_(action) {}
    ~LifeForm() override { g_events.push_back("destroyed"); }
    void FormCreate() override { g_events.push_back("create"); }
    void FormActivate() override { g_events.push_back("activate"); }
    // Overwrites whatever action the caller proposed with the one given at construction, so each
    // test picks its own way of closing.
    void FormClose(TCloseAction& action) override {
        g_events.push_back("close");
        action = action_;
    }
    void FormDestroy() override { g_events.push_back("destroy"); }

  private:
    TCloseAction action_;
};

class Lifetime : public ::testing::Test {
  protected:
    void SetUp() override {
        g_events.clear();
        Application().SetViewFactory([this](TForm& f) {
            auto v = std::make_unique<TScriptedView>(f);
            // Ownership leaves with the returned pointer, and views keeps only an address. It is
            // usable while its form lives, and views.back() belongs to the form created last.
            views.push_back(v.get());
            return v;
        });
    }
    void TearDown() override {
        Application().SetViewFactory(nullptr);
        // The poster may hold a reference to a list local to the finished test, so it goes before
        // the remaining forms are freed.
        Application().SetPoster(nullptr);
        for (TForm* f : Application().Forms()) Application().Free(f);
    }
    std::vector<TScriptedView*> views;
};

TEST_F(Lifetime, AFormClosingItselfIsDestroyedOnlyAfterItsHandlerReturns) {
    auto* form = Application().CreateForm<LifeForm>();
    form->Show();
    form->sbtOk.OnClick = [&](TControl&) {
        form->Close();
        // The running lambda is stored inside the form, so freeing the form within Close would
        // destroy the handler under its own feet.
        g_events.push_back("still here");
    };
    form->OperatorClick(form->sbtOk);
    EXPECT_EQ(g_events,
              (Strings{"create", "activate", "close", "still here", "destroy", "destroyed"}));
    EXPECT_FALSE(Application().Owns(form));
}

TEST_F(Lifetime, ShowModalRunsTheOperatorsActionsAndReturnsOnceClosed) {
    auto* form = Application().CreateForm<LifeForm>();
    TScriptedView* view = views.back();
    // Plays the operator during the modal loop: setting a result is what ends it.
    view->ModalActions.push_back([](TForm& f) { f.SetModalResult(TModalResult::OK); });
    TModalResult result = form->ShowModal();
    EXPECT_EQ(result, TModalResult::OK);
    EXPECT_EQ(g_events, (Strings{"create", "activate", "close", "destroy", "destroyed"}));

    // Hidden instead of freed: the same form can be shown again, and is left open by an
    // action that does nothing until the view closes it.
    g_events.clear();
    auto* kept = Application().CreateForm<LifeForm>(TCloseAction::Hide);
    // No actions are queued here, so the view itself ends the loop.
    kept->ShowModal();
    view = views.back();
    EXPECT_EQ(view->Log, (Strings{"modal", "end modal"}));
    kept->ShowModal();
    EXPECT_TRUE(Application().Owns(kept));
    // The second showing activates and closes again but creates nothing, since the hidden form was
    // kept.
    EXPECT_EQ(g_events, (Strings{"create", "activate", "close", "activate", "close"}));
}

TEST_F(Lifetime, WithAPosterReleasesWaitForTheEventLoop) {
    std::vector<std::function<void()>> posted;
    Application().SetPoster([&](std::function<void()> job) { posted.push_back(std::move(job)); });
    auto* form = Application().CreateForm<LifeForm>();
    form->OperatorClose();
    EXPECT_TRUE(Application().Owns(form));
    // Closing only queues the release. The form stays owned until the job is run by hand below.
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_FALSE(Application().Owns(form));
}

TEST_F(Lifetime, AnMdiChildMinimizesOnCloseUnlessItsFormSaysOtherwise) {
    auto* form = Application().CreateForm<LifeForm>(TCloseAction::Minimize);
    form->FormStyle = TFormStyle::MDIChild;
    form->Show();
    form->OperatorClose();
    EXPECT_EQ(form->WindowState(), TWindowState::Minimized);
    // Minimized still counts as showing, unlike a hidden form.
    EXPECT_TRUE(form->Showing());
    // Showing it again does not activate it twice while it is still the active one.
    form->SetWindowState(TWindowState::Normal);
    form->Show();
    EXPECT_EQ(g_events, (Strings{"create", "activate", "close"}));
}

}  // namespace
}  // namespace svc
