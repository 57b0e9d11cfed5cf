/*
 * Shows one form in a window, either a sub-window of the MDI area or a dialog of its own, and
 * carries the form's requests to Qt. The constructor chooses the window, and later methods ask
 * which kind it is, since closing and modal running differ. Control state and operator input pass
 * through the binder. A close by the operator is refused at first and handed to the form; the
 * view's own closing raises a flag so that it gets through. Message boxes, pickers and background
 * work each hold the caller in a nested event loop.
 */
#include "services/qt/qt_form_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <exception>

#include "services/qt/busy_overlay.h"
#include "services/qt/dataset_model.h"
#include "services/qt/form_binder.h"
#include "services/qt/pick_dialogs.h"
#include "services/qt/qt_convert.h"
#include "services/qt/qt_views.h"

namespace svc::ui {

namespace {

// A form's dialog window: Esc is the form's key like any other, and closing the window
// asks the form.
class TFormDialog : public QDialog {
  public:
    TFormDialog(TForm& form, QWidget* parent) : QDialog(parent), form_(form) {}
    // HideWindow and EndModal raise this around their own closing; while it is set, a close event
    // is accepted without asking the form.
    bool closing_by_form = false;

    void reject() override {}  // Esc: the form's key handlers decide

  protected:
    // Ignoring the event keeps the window open, so whether it goes away is up to what the form
    // does in OperatorClose.
    void closeEvent(QCloseEvent* event) override {
        if (closing_by_form) {
            event->accept();
            return;
        }
        event->ignore();
        form_.OperatorClose();
    }

  private:
    TForm& form_;
};

struct ButtonSpec {
    TMsgDlgBtn flag;
    QMessageBox::StandardButton button;
    const char* text;
};
// Read in both directions by MessageDlg: from the requested flags to the buttons with their
// captions, and from the clicked button back to its flag.
constexpr ButtonSpec kButtons[] = {
    {mbYes, QMessageBox::Yes, "Sim"},
    {mbNo, QMessageBox::No, "Não"},
    {mbOK, QMessageBox::Ok, "OK"},
    {mbCancel, QMessageBox::Cancel, "Cancelar"},
    {mbAbort, QMessageBox::Abort, "Abortar"},
    {mbRetry, QMessageBox::Retry, "Repetir"},
    {mbIgnore, QMessageBox::Ignore, "Ignorar"},
};

// Qt takes the patterns from the parentheses, separated by spaces. Caption "Text" with pattern
// "*.txt;*.csv" gives "Text (*.txt *.csv)". A caption that already has a parenthesis is used as it
// is, and Pattern is then left out.
QString FilterText(const TFileFilter& filter) {
    QString caption = Q(filter.Caption);
    QString patterns = Q(filter.Pattern).replace(';', ' ');
    if (caption.contains('(')) return caption;
    return caption + " (" + patterns + ")";
}

}  // namespace

TQtFormView::TQtFormView(TForm& form, QWidget* content) : form_(form), content_(content) {
    content->setObjectName(Q(form.Name()));
    // An MDI child without an area to live in falls through to the dialog branch.
    QMdiArea* area = form.FormStyle == TFormStyle::MDIChild ? MdiArea() : nullptr;
    if (area) {
        auto* sub = new QMdiSubWindow;
        sub->setObjectName(Q(form.Name()) + "_window");
        // The window must outlive a close, because the view shows it again later and deletes it in
        // its own destructor.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->setWidget(content);
        area->addSubWindow(sub);
        sub->hide();
        // Close events of the sub-window are caught in eventFilter; the dialog handles its own in
        // closeEvent.
        sub->installEventFilter(this);
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates, Qt::WindowStates now) {
                    // Minimized is tested first because a window minimized from the maximized
                    // state can carry both flags. Other flags alone, such as the active one, count
                    // as Normal.
                    TWindowState state = now & Qt::WindowMinimized   ? TWindowState::Minimized
                                         : now & Qt::WindowMaximized ? TWindowState::Maximized
                                                                     : TWindowState::Normal;
                    form_.OperatorWindowState(state);
                });
        // Each view on the area hears of each activation, so a form is told it is inactive
        // whenever another window, or none, becomes the active one.
        connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
            if (w == sub)
                form_.OperatorActivate();
            else
                form_.OperatorDeactivate();
        });
        window_ = sub;
    } else {
        // window_ is still null here, so DialogParent picks the area's main window or the active
        // window.
        auto* dialog = new TFormDialog(form, DialogParent());
        dialog->setObjectName(Q(form.Name()) + "_window");
        auto* layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        window_ = dialog;
    }
    window_->setWindowTitle(Q(form.Caption()));
    // The binder looks up widgets by name once, in its constructor, so the content must be fully
    // built by now. The busy overlay is created afterwards and so is not among the widgets it
    // searches.
    binder_ = std::make_unique<TFormBinder>(form, content);
    binder_->WatchWindow(window_);
    busy_ = new TBusyOverlay(content);
}

TQtFormView::~TQtFormView() {
    // The binder goes first: it drops its table subscriptions, so no data change is applied to
    // widgets that are being destroyed.
    binder_.reset();
    // window_ is already null if a parent window deleted it. Without an application object widgets
    // can no longer be destroyed properly, so the delete is skipped.
    if (window_ && QCoreApplication::instance()) delete window_.data();
}

QMdiSubWindow* TQtFormView::SubWindow() const {
    return qobject_cast<QMdiSubWindow*>(window_);
}

QWidget* TQtFormView::WidgetOf(const TComponent& component) const {
    return binder_->WidgetOf(component);
}

// A visible form window owns its dialogs; a hidden one would be a poor anchor, so the main window
// and then the active window stand in. The result may be null.
QWidget* TQtFormView::DialogParent() const {
    if (window_ && window_->isVisible()) return window_;
    if (QMdiArea* area = MdiArea()) return area->window();
    return QApplication::activeWindow();
}

bool TQtFormView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close && !closing_by_form_) {
        event->ignore();
        form_.OperatorClose();
        // Returning true keeps the event from the sub-window, which would otherwise close itself.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TQtFormView::ControlChanged(TComponent& component) {
    binder_->Apply(component);
}

void TQtFormView::FocusChanged(TWinControl* control) {
    binder_->ApplyFocus(control);
}

void TQtFormView::FormChanged() {
    if (!window_) return;
    window_->setWindowTitle(Q(form_.Caption()));
    // showMinimized and showMaximized would make a hidden window appear, so a hidden one gets only
    // its title.
    if (window_->isVisible()) ApplyWindowState();
}

// Each state is tested before it is set, so a change the operator made, reported through
// OperatorWindowState, is not applied to the window a second time.
void TQtFormView::ApplyWindowState() {
    switch (form_.WindowState()) {
        case TWindowState::Minimized:
            if (!window_->isMinimized()) window_->showMinimized();
            break;
        case TWindowState::Maximized:
            if (!window_->isMaximized()) window_->showMaximized();
            break;
        case TWindowState::Normal:
            if (window_->isMinimized() || window_->isMaximized()) window_->showNormal();
            break;
    }
}

void TQtFormView::ShowWindow() {
    if (!window_) return;
    if (SubWindow()) {
        window_->show();
        ApplyWindowState();
    } else {
        window_->show();
    }
}

// The two window kinds have separate flags because their close events are caught in different
// places. Each flag is lowered again at once, so the operator's next close goes to the form.
void TQtFormView::HideWindow() {
    if (!window_) return;
    if (auto* dialog = dynamic_cast<TFormDialog*>(window_.data())) {
        dialog->closing_by_form = true;
        dialog->hide();
        dialog->closing_by_form = false;
        return;
    }
    closing_by_form_ = true;
    window_->hide();
    closing_by_form_ = false;
}

void TQtFormView::RunModal() {
    if (auto* dialog = qobject_cast<QDialog*>(window_)) {
        dialog->setModal(true);
        dialog->exec();
        return;
    }
    // A sub-window has no exec(), so a local loop holds the caller until EndModal quits it. This
    // loop does not block input to other windows, unlike the modal dialog above.
    QEventLoop loop;
    modal_loop_ = &loop;
    window_->show();
    loop.exec();
    // The loop lives on the stack, so the pointer must not outlast it.
    modal_loop_ = nullptr;
}

void TQtFormView::EndModal() {
    if (auto* dialog = dynamic_cast<TFormDialog*>(window_.data())) {
        dialog->closing_by_form = true;
        // Ends the exec() in RunModal, which ignores the result code.
        dialog->done(QDialog::Accepted);
        dialog->closing_by_form = false;
        return;
    }
    // quit() only marks the loop to end, so HideWindow below still runs before RunModal returns to
    // its caller.
    if (modal_loop_) modal_loop_->quit();
    HideWindow();
}

void TQtFormView::BringToFront() {
    if (!window_) return;
    if (QMdiSubWindow* sub = SubWindow()) {
        // Activation goes through the area, whose subWindowActivated signal then tells the forms.
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    window_->raise();
    window_->activateWindow();
}

void TQtFormView::ShowError(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, "Erro", Q(text), QMessageBox::Ok, DialogParent());
    box.setObjectName("msgErro");
    box.exec();
}

void TQtFormView::ShowException(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, "Erro", Q(text), QMessageBox::Ok, DialogParent());
    box.setObjectName("msgExcecao");
    box.exec();
}

bool TQtFormView::OfferLogInAgain(const std::string& text) {
    QMessageBox box(QMessageBox::Question, "Confirmação", Q(text), QMessageBox::NoButton,
                    DialogParent());
    box.setObjectName("msgSessao");
    QPushButton* login = box.addButton("Entrar novamente", QMessageBox::AcceptRole);
    login->setObjectName("btnEntrarNovamente");
    box.addButton(QMessageBox::Cancel)->setText("Cancelar");
    box.setDefaultButton(login);
    box.exec();
    // Esc or closing the box counts as Cancel and so gives false.
    return box.clickedButton() == login;
}

// The buttons argument is a set of bits. With mbYes and mbNo set, the loop adds "Sim" and "Não",
// and a click on "Sim" returns ResultOf(mbYes). The last parameter is not used.
TModalResult TQtFormView::MessageDlg(const std::string& text, TMsgDlgType type,
                                     TMsgDlgButtons buttons, int) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The form's caption stays as the title for the Custom type, which also has no icon.
    QString title = Q(form_.Caption());
    switch (type) {
        case TMsgDlgType::Warning:
            icon = QMessageBox::Warning, title = "Aviso";
            break;
        case TMsgDlgType::Error:
            icon = QMessageBox::Critical, title = "Erro";
            break;
        case TMsgDlgType::Information:
            icon = QMessageBox::Information, title = "Informação";
            break;
        case TMsgDlgType::Confirmation:
            icon = QMessageBox::Question, title = "Confirmação";
            break;
        case TMsgDlgType::Custom:
            break;
    }
    QMessageBox box(icon, title, Q(text), QMessageBox::NoButton, DialogParent());
    box.setObjectName("msgDialogo");
    for (const ButtonSpec& spec : kButtons) {
        if (!(buttons & spec.flag)) continue;
        box.addButton(spec.button)->setText(spec.text);
    }
    // An empty set still needs a button to answer with; a click on it is returned as the result of
    // mbOK.
    if (buttons == 0) box.addButton(QMessageBox::Ok)->setText("OK");
    box.exec();
    auto clicked = box.standardButton(box.clickedButton());
    for (const ButtonSpec& spec : kButtons)
        if (spec.button == clicked) return ResultOf(spec.flag);
    // Reached when the box ended without a button from the table: Cancel is preferred if it was
    // offered, then No.
    return (buttons & mbCancel) ? TModalResult::Cancel
           : (buttons & mbNo)   ? TModalResult::No
                                : TModalResult::None;
}

std::optional<std::string> TQtFormView::PickFile(const TOpenDialogSpec& spec) {
    QFileDialog dialog(DialogParent(), Q(spec.Title), Q(spec.InitialDir));
    dialog.setObjectName("opdArquivo");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList filters;
    for (const TFileFilter& f : spec.Filters) filters << FilterText(f);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!spec.FileName.empty()) dialog.selectFile(Q(spec.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return S(dialog.selectedFiles().first());
}

bool TQtFormView::Procura(TClientDataSet& table, const std::string& title) {
    return RunProcura(DialogParent(), table, Q(title));
}

bool TQtFormView::PesquisaLista(TClientDataSet& table, const std::string& keyField,
                                const std::string& title, std::vector<std::string>& keys) {
    return RunListPicker(DialogParent(), table, keyField, Q(title), keys);
}

void TQtFormView::ShowHelp(const std::string& title, const std::string& path) {
    ShowHelpPage(DialogParent(), Q(title), Q(path));
}

void TQtFormView::BeginBusy(const std::string& text) {
    busy_->Start(Q(text));
}

void TQtFormView::EndBusy() {
    busy_->Stop();
}

// Suspensions are counted per widget, and null stands for the whole content. Only the first call,
// which finds the count at 0, stops painting and freezes the models of the grids at or below the
// widget.
void TQtFormView::SuspendPaint(TControl* control) {
    QWidget* w = control ? binder_->WidgetOf(*control) : content_.data();
    if (!w) return;
    if (suspended_[w]++ > 0) return;
    w->setUpdatesEnabled(false);
    for (TDataSetModel* model : binder_->ModelsUnder(w)) model->SetFrozen(true);
}

void TQtFormView::ResumePaint(TControl* control) {
    QWidget* w = control ? binder_->WidgetOf(*control) : content_.data();
    if (!w) return;
    auto it = suspended_.find(w);
    // After two suspensions the first resume lowers the count to 1 and returns; the second reaches
    // 0 and goes on. A resume without a matching suspend does nothing.
    if (it == suspended_.end() || --it->second > 0) return;
    // Must precede the loop below, or this widget's own entry would keep its grids frozen.
    suspended_.erase(it);
    for (TDataSetModel* model : binder_->ModelsUnder(w)) {
        // A grid stays frozen while a container around it is still suspended.
        auto* grid = qobject_cast<QWidget*>(model->parent());
        bool frozen = false;
        // A grid suspended by itself also stays frozen when only its container is resumed.
        for (auto& [other, count] : suspended_)
            if (grid && (other == grid || other->isAncestorOf(grid))) frozen = true;
        model->SetFrozen(frozen);
    }
    w->setUpdatesEnabled(true);
    w->update();
}

void TQtFormView::ProcessMessages() {
    // Handlers for input, timers and repaints may run inside this call, so a caller must expect
    // the form's state to have changed when it returns.
    QCoreApplication::processEvents();
}

// The work runs on a thread of its own while a local loop keeps the window painting; the
// busy veil keeps the operator's input away meanwhile, so nothing else starts.
void TQtFormView::RunAside(const std::function<void()>& work) {
    // An exception leaving the thread function would end the program, so it is stored here and
    // thrown again in the caller's thread.
    std::exception_ptr failure;
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    // Connected before the start so that the signal cannot be missed. It is queued to this thread,
    // so work that finishes before loop.exec() still ends the loop.
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // finished is sent shortly before the thread has really ended. Waiting makes it safe to
    // destroy the QThread and to read failure, and the locals captured by reference stay alive
    // until then.
    thread->wait();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace svc::ui
