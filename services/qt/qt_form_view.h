// The Qt view of a form: its window (a sub-window of the host's MDI area for an MDI
// child, a dialog otherwise), the widgets bound to its controls, and the dialogs, busy
// animation and repainting control the form asks for.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

#include "services/forms/form.h"
#include "services/forms/view.h"

class QMdiSubWindow;
class QDialog;
class QEventLoop;

namespace svc::ui {

class TFormBinder;
class TBusyOverlay;

class TQtFormView : public QObject, public TFormView {
    Q_OBJECT
  public:
    // content: the form's widgets (built or hand-made); the view takes it.
    TQtFormView(TForm& form, QWidget* content);
    ~TQtFormView() override;

    TForm& Form() const { return form_; }
    QWidget* Window() const { return window_; }  // sub-window or dialog
    QWidget* Content() const { return content_; }
    QMdiSubWindow* SubWindow() const;
    TFormBinder& Binder() const { return *binder_; }
    QWidget* WidgetOf(const TComponent& component) const;

    void ControlChanged(TComponent& component) override;
    void FocusChanged(TWinControl* control) override;
    void FormChanged() override;

    void ShowWindow() override;
    void HideWindow() override;
    void RunModal() override;
    void EndModal() override;
    void BringToFront() override;

    SVC_FORM_VIEW_DIALOGS_OVERRIDE
    bool OfferLogInAgain(const std::string& text) override;

    void BeginBusy(const std::string& text) override;
    void EndBusy() override;
    void SuspendPaint(TControl* control) override;
    void ResumePaint(TControl* control) override;
    void ProcessMessages() override;
    void RunAside(const std::function<void()>& work) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* DialogParent() const;
    void ApplyWindowState();

    TForm& form_;
    QPointer<QWidget> content_;
    QPointer<QWidget> window_;
    std::unique_ptr<TFormBinder> binder_;
    TBusyOverlay* busy_ = nullptr;
    QEventLoop* modal_loop_ = nullptr;
    bool closing_by_form_ = false;
    std::map<QWidget*, int> suspended_;
};

}  // namespace svc::ui
