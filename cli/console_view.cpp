/*
 * Runs a form's modal stage without a window and keeps a progress line on the terminal. RunModal
 * hands the form to OnModal through Dispatch, then closes it unless EndModal has set modalEnded_.
 * BeginBusy, ProcessMessages and EndBusy share the status text, which is drawn, redrawn and
 * finally erased.
 */
#include "cli/console_view.h"

#include "services/forms/controls.h"
#include "services/forms/form.h"

namespace cli {

TConsoleView::TConsoleView(svc::TForm& form, std::FILE* progress)
    : form_(form), progress_(progress) {}

void TConsoleView::RunModal() {
    modalEnded_ = false;
    if (OnModal) form_.Dispatch([this] { OnModal(form_); });
    if (!modalEnded_) form_.Dispatch([this] { form_.Close(); });
}

svc::TModalResult TConsoleView::MessageDlg(const std::string& text, svc::TMsgDlgType,
                                           svc::TMsgDlgButtons buttons, int) {
    Messages.push_back(text);
    // Yes is tested before OK, so a box with both buttons gets Answer.
    if (buttons & svc::mbYes) return Answer;
    return (buttons & svc::mbOK) ? svc::TModalResult::OK : svc::TModalResult::Cancel;
}

void TConsoleView::BeginBusy(const std::string& text) {
    status_ = text;
    Draw();
}

void TConsoleView::EndBusy() {
    if (progress_ && drawn_) {
        std::fputs("\r\033[K", progress_);
        std::fflush(progress_);
    }
    drawn_ = false;
    status_.clear();
}

void TConsoleView::ProcessMessages() {
    Draw();
}

void TConsoleView::Draw() {
    if (!progress_ || status_.empty()) return;
    constexpr int kWidth = 30;
    const auto* gauge = form_.Find<svc::TGauge>("gauStatus");
    const int percent = gauge ? gauge->PercentDone() : 0;
    // Integer division rounds down: 50% fills 15 of the 30 cells, 99% fills 29. Both literals
    // below must hold at least kWidth characters.
    const int filled = percent * kWidth / 100;
    std::fprintf(progress_, "\r%s [%.*s%.*s] %3d%%", status_.c_str(), filled,
                 "##############################", kWidth - filled,
                 "                              ", percent);
    std::fflush(progress_);
    drawn_ = true;
}

}  // namespace cli
