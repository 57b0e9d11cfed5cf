// A view without windows for tests and headless runs: it records what the form showed
// and answers the dialogs from a script, in order. A dialog with no scripted answer gets
// the "cancel" answer (Cancel, no file, nothing picked) and is counted as unanswered.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/forms/view.h"

namespace svc {

class TForm;

class TScriptedView : public TFormView {
  public:
    explicit TScriptedView(TForm& form);

    // What happened, in order: "error: <text>", "exception: <text>", "message: <text>",
    // "show", "hide", "modal", "end modal", "front", "busy: <text>", "busy off",
    // "suspend: <name or form>", "resume: <name or form>", "pick file: <title>",
    // "procura: <title>", "lista: <title>", "help: <path>", "focus: <name>".
    std::vector<std::string> Log;
    std::vector<std::string> Errors() const;      // texts of ShowError
    std::vector<std::string> Exceptions() const;  // texts of the general error report
    std::vector<std::string> Messages() const;    // texts of MessageDlg
    int Unanswered = 0;
    bool Busy = false;
    int PaintSuspended = 0;  // suspended minus resumed
    int ProcessedMessages = 0;
    bool LogFocus = false;  // whether focus changes go into the log

    // The script.
    std::deque<TModalResult> MessageAnswers;
    std::deque<std::optional<std::string>> FileAnswers;
    // Picks a record of the table (positions it) and returns true, or false to cancel.
    std::deque<std::function<bool(TClientDataSet&)>> ProcuraAnswers;
    // The keys to confirm, or nothing to cancel.
    std::deque<std::optional<std::vector<std::string>>> ListAnswers;
    // What the operator does while the form is shown modally. The form is closed
    // afterwards if the action left it open.
    std::deque<std::function<void(TForm&)>> ModalActions;

    // The last dialog's details.
    TMsgDlgType LastType = TMsgDlgType::Custom;
    TMsgDlgButtons LastButtons = 0;
    TOpenDialogSpec LastFileDialog;
    std::vector<std::string> LastListOffered;  // keys the list picker started with

    void ShowWindow() override;
    void HideWindow() override;
    void RunModal() override;
    void EndModal() override;
    void BringToFront() override;
    void FocusChanged(TWinControl* control) override;
    SVC_FORM_VIEW_DIALOGS_OVERRIDE
    void BeginBusy(const std::string& text) override;
    void EndBusy() override;
    void SuspendPaint(TControl* control) override;
    void ResumePaint(TControl* control) override;
    void ProcessMessages() override;

  private:
    TForm& form_;
    bool in_modal_ = false;
    bool modal_ended_ = false;
};

}  // namespace svc
