// A small form for the toolkit tests: two panels of edits, a group inside the second,
// a flat button and a push button, with every enter and exit written into a log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/forms/application.h"
#include "services/forms/controls.h"
#include "services/forms/form.h"
#include "services/forms/scripted_view.h"

namespace svc::testing {

class TTestForm : public TForm {
  public:
    TTestForm() : TForm("frmTeste") {
        for (TControl* c : AllControls()) {
            auto* w = dynamic_cast<TWinControl*>(c);
            if (!w) continue;
            w->OnEnter = [this](TWinControl& x) { Events.push_back("enter " + x.Name()); };
            w->OnExit = [this](TWinControl& x) { Events.push_back("exit " + x.Name()); };
        }
    }

    TPanel panA{*this, "panA"};
    TEdit edtA1{*this, "edtA1", &panA};
    TEdit edtA2{*this, "edtA2", &panA};
    TPanel panB{*this, "panB"};
    TGroupBox grpB{*this, "grpB", &panB};
    TEdit edtB1{*this, "edtB1", &grpB};
    TSpeedButton sbtOk{*this, "sbtOk"};
    TButton btnOk{*this, "btnOk"};

    std::vector<std::string> Events;
};

// A form on the stack with a scripted view attached.
template <class F = TTestForm>
struct TViewed {
    F form;
    TScriptedView view{form};
    TViewed() { form.SetView(&view); }
    ~TViewed() { form.SetView(nullptr); }
};

}  // namespace svc::testing
