/*
 * Stands in for a real window by logging each call and answering dialogs from queues. A dialog
 * call first writes its log line, then takes the front entry of its own queue, or falls back to a
 * cancelling answer and raises Unanswered. Errors, Exceptions and Messages filter that same log by
 * prefix, so the prefixes here must match those the Show and MessageDlg methods write.
 */
#include "services/forms/scripted_view.h"

#include "services/forms/form.h"

namespace svc {

namespace {
std::vector<std::string> WithPrefix(const std::vector<std::string>& log,
                                    const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}
}  // namespace

TScriptedView::TScriptedView(TForm& form) : form_(form) {}

std::vector<std::string> TScriptedView::Errors() const {
    return WithPrefix(Log, "error: ");
}
std::vector<std::string> TScriptedView::Exceptions() const {
    return WithPrefix(Log, "exception: ");
}
std::vector<std::string> TScriptedView::Messages() const {
    return WithPrefix(Log, "message: ");
}

void TScriptedView::ShowWindow() {
    Log.push_back("show");
}
void TScriptedView::HideWindow() {
    Log.push_back("hide");
}

void TScriptedView::RunModal() {
    Log.push_back("modal");
    in_modal_ = true;
    // Reset before the action runs, because the action may close the form and so reach EndModal.
    modal_ended_ = false;
    if (!ModalActions.empty()) {
        auto action = std::move(ModalActions.front());
        // Removed before it runs, so the queue has already moved on if the action comes back to
        // this script.
        ModalActions.pop_front();
        // Run through the form's dispatcher like an operator's event, so a failed check that
        // throws EAbortOperation ends the action and not RunModal.
        form_.Dispatch([&] { action(form_); });
    }
    if (!modal_ended_) form_.Dispatch([this] { form_.Close(); });
    in_modal_ = false;
}

void TScriptedView::EndModal() {
    Log.push_back("end modal");
    modal_ended_ = true;
}

void TScriptedView::BringToFront() {
    Log.push_back("front");
}

void TScriptedView::FocusChanged(TWinControl* control) {
    if (LogFocus) Log.push_back("focus: " + (control ? control->Name() : std::string("-")));
}

void TScriptedView::ShowError(const std::string& text) {
    Log.push_back("error: " + text);
}

void TScriptedView::ShowException(const std::string& text) {
    Log.push_back("exception: " + text);
}

TModalResult TScriptedView::MessageDlg(const std::string& text, TMsgDlgType type,
                                       TMsgDlgButtons buttons, int) {
    Log.push_back("message: " + text);
    LastType = type;
    LastButtons = buttons;
    if (MessageAnswers.empty()) {
        ++Unanswered;
        // Only a box with OK as its single button gets OK. mbYes | mbNo gets Cancel, although it
        // has no such button.
        return buttons == mbOK ? TModalResult::OK : TModalResult::Cancel;
    }
    TModalResult answer = MessageAnswers.front();
    MessageAnswers.pop_front();
    return answer;
}

std::optional<std::string> TScriptedView::PickFile(const TOpenDialogSpec& spec) {
    Log.push_back("pick file: " + spec.Title);
    LastFileDialog = spec;
    if (FileAnswers.empty()) {
        ++Unanswered;
        return std::nullopt;
    }
    auto answer = FileAnswers.front();
    FileAnswers.pop_front();
    return answer;
}

bool TScriptedView::Procura(TClientDataSet& table, const std::string& title) {
    Log.push_back("procura: " + title);
    if (ProcuraAnswers.empty()) {
        ++Unanswered;
        return false;
    }
    auto answer = std::move(ProcuraAnswers.front());
    ProcuraAnswers.pop_front();
    // The scripted function positions the table itself, as an operator's pick would.
    return answer(table);
}

bool TScriptedView::PesquisaLista(TClientDataSet&, const std::string&, const std::string& title,
                                  std::vector<std::string>& keys) {
    Log.push_back("lista: " + title);
    // Copied before the answer overwrites keys.
    LastListOffered = keys;
    if (ListAnswers.empty()) {
        ++Unanswered;
        return false;
    }
    auto answer = ListAnswers.front();
    ListAnswers.pop_front();
    // A scripted cancel leaves keys untouched and does not count as unanswered. An empty vector is
    // different: it confirms a choice of no keys.
    if (!answer) return false;
    keys = *answer;
    return true;
}

void TScriptedView::ShowHelp(const std::string&, const std::string& path) {
    Log.push_back("help: " + path);
}

void TScriptedView::BeginBusy(const std::string& text) {
    Log.push_back("busy: " + text);
    // A flag and not a count: one EndBusy clears it after several BeginBusy calls.
    Busy = true;
}

void TScriptedView::EndBusy() {
    Log.push_back("busy off");
    Busy = false;
}

void TScriptedView::SuspendPaint(TControl* control) {
    Log.push_back("suspend: " + (control ? control->Name() : std::string("form")));
    // One total for all controls, so it returns to 0 when suspends and resumes balance, whichever
    // controls they named.
    ++PaintSuspended;
}

void TScriptedView::ResumePaint(TControl* control) {
    Log.push_back("resume: " + (control ? control->Name() : std::string("form")));
    --PaintSuspended;
}

void TScriptedView::ProcessMessages() {
    ++ProcessedMessages;
}

}  // namespace svc
