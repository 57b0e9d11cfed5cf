// Binds a form's controls to the widgets that draw them, matched by name (a widget's
// objectName is its control's name; a menu item's is its action's or sub-menu's). Both
// ways: a control's state goes to its widget whenever it changes, and the operator's
// focus moves, clicks, keys, typing, choices, page and row changes go to the form's
// dispatcher. What each control type does lives in its kind (control_kind.h). Controls
// without a widget are left alone.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <unordered_map>
#include <vector>

#include "services/forms/form.h"

class QAction;
class QKeyEvent;

namespace svc::ui {

class TDataSetModel;
class TFocusMoves;

class TFormBinder : public QObject {
    Q_OBJECT
  public:
    TFormBinder(TForm& form, QWidget* root, QObject* parent = nullptr);
    ~TFormBinder() override;

    TForm& Form() const { return form_; }
    QWidget* WidgetOf(const TComponent& component) const;
    QAction* ActionOf(const TMenuItem& item) const;
    TDataSetModel* ModelOf(const TDBGrid& grid) const;
    std::vector<TDataSetModel*> ModelsUnder(QWidget* widget) const;
    // The grid's model (nullptr: none any more); the view owns it.
    void SetModel(const TDBGrid& grid, TDataSetModel* model);
    // The edit is applied again whenever the table changes (nullptr: no table).
    void Follow(TComponent& edit, TClientDataSet* table);

    // Control state -> widget.
    void Apply(TComponent& component);
    void ApplyAll();
    void ApplyFocus(TWinControl* control);
    // Keys that reach the window itself (no control had them) go to the form too.
    void WatchWindow(QWidget* window);

    // While one lives, the binder itself is changing its widgets: the signals they send are
    // not the operator's.
    class Quiet {
      public:
        explicit Quiet(TFormBinder& binder) : counter_(binder.applying_) { ++counter_; }
        ~Quiet() { --counter_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

      private:
        int& counter_;
    };
    bool Applying() const { return applying_ > 0; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Bind(TComponent& component);
    bool HandleKey(QObject* watched, QKeyEvent* event);

    TForm& form_;
    QPointer<QWidget> root_;
    std::unordered_map<const TComponent*, QPointer<QWidget>> widgets_;
    std::unordered_map<const QObject*, TComponent*> components_;
    std::unordered_map<const TComponent*, QPointer<QAction>> actions_;
    std::unordered_map<const TDBGrid*, TDataSetModel*> models_;
    struct Subscription {
        TClientDataSet* table;
        int id;
        TComponent* edit;
    };
    std::vector<Subscription> subscriptions_;
    int applying_ = 0;
    TFocusMoves* focusMoves_;  // a child of the binder
};

}  // namespace svc::ui
