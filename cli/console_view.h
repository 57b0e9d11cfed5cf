// The view of a form that a command drives without a screen: what the form would show
// goes into lists the command reports from, questions get the answer the command chose,
// the busy animation becomes a status line with a progress bar on a terminal.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "services/forms/view.h"

namespace svc {
class TForm;
}

namespace cli {

class TConsoleView : public svc::TFormView {
  public:
    // progress: where the status line goes (a terminal); nullptr for none.
    TConsoleView(svc::TForm& form, std::FILE* progress);

    // What the command does while the form is shown modally; the form is closed
    // afterwards if it is still open.
    std::function<void(svc::TForm&)> OnModal;
    // The answer to every question with a Yes button.
    svc::TModalResult Answer = svc::TModalResult::Yes;

    std::vector<std::string> Errors;    // failed checks and the general error report
    std::vector<std::string> Messages;  // message boxes and questions

    void ShowWindow() override {}
    void HideWindow() override {}
    void RunModal() override;
    void EndModal() override { modalEnded_ = true; }
    void BringToFront() override {}
    void ShowError(const std::string& text) override { Errors.push_back(text); }
    void ShowException(const std::string& text) override { Errors.push_back(text); }
    svc::TModalResult MessageDlg(const std::string& text, svc::TMsgDlgType type,
                                 svc::TMsgDlgButtons buttons, int helpContext) override;
    std::optional<std::string> PickFile(const svc::TOpenDialogSpec&) override {
        return std::nullopt;
    }
    bool Procura(svc::TClientDataSet&, const std::string&) override { return false; }
    bool PesquisaLista(svc::TClientDataSet&, const std::string&, const std::string&,
                       std::vector<std::string>&) override {
        return false;
    }
    void ShowHelp(const std::string&, const std::string&) override {}
    void BeginBusy(const std::string& text) override;
    void EndBusy() override;
    void SuspendPaint(svc::TControl*) override {}
    void ResumePaint(svc::TControl*) override {}
    // Draws the status line with the form's gauge.
    void ProcessMessages() override;

  private:
    void Draw();

    svc::TForm& form_;
    std::FILE* progress_;
    std::string status_;
    bool drawn_ = false;
    bool modalEnded_ = false;
};

}  // namespace cli
