// Binds a form's controls to the widgets that draw them, matched by name (a widget's
// objectName is its control's name; a menu item's is its action's or sub-menu's). Both
// ways: a control's state goes to its widget whenever it changes, and the operator's
// focus moves, clicks, keys, typing, choices, page and row changes go to the form's
// dispatcher. Controls without a widget are left alone.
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

    QWidget* WidgetOf(const TComponent& component) const;
    QAction* ActionOf(const TMenuItem& item) const;
    TDataSetModel* ModelOf(const TDBGrid& grid) const;
    std::vector<TDataSetModel*> ModelsUnder(QWidget* widget) const;

    // Control state -> widget.
    void Apply(TComponent& component);
    void ApplyAll();
    void ApplyFocus(TWinControl* control);
    // Keys that reach the window itself (no control had them) go to the form too.
    void WatchWindow(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Bind(TComponent& component);
    void BindGrid(TDBGrid& grid, QWidget* widget);
    void BindDataEdit(TComponent& component);
    void ApplyControl(TControl& control, QWidget* widget);
    void ApplyPages(TPageControl& pages);
    void ApplyMenu(TMenuItem& item, QAction* action);
    void ApplyGrid(TDBGrid& grid);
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
