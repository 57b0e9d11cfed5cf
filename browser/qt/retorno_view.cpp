/*
 * Draws the form by turning its control objects into Qt widgets through Widget() and placing them
 * with plain Qt layouts. BuildRetornoView stacks menu bar, panels, tabs and status line under a
 * new root widget that has no parent, and hands the tabs of the record and the boletos to
 * RecordPage and BoletosPage. The code keeps no state: texts, data and events stay with the form's
 * controls.
 */
#include "browser/qt/retorno_view.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "browser/qt/situation_delegate.h"
#include "browser/retorno_form.h"
#include "services/qt/qt_convert.h"
#include "services/qt/qt_views.h"
#include "services/qt/view_parts.h"

namespace Cli_rec00200 {

namespace {

using namespace svc::ui::parts;
using svc::ui::Q;

void RecordPage(TfrmRetornoCNAB& f, QWidget* page) {
    auto* form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignRight);
    // The false turns off the stretch of the last widget, so the date edit keeps its 180 width.
    form->addRow(Widget(f.lblDtCnab, page), Row(page, {Widget(f.medDtCnab, page, 180)}, false));
    form->addRow(Widget(f.lblOperador, page),
                 Row(page, {Widget(f.dbeCdOperador, page, 110), Widget(f.dbeNmOperador, page)}));
    form->addRow(Widget(f.lblBanco, page),
                 Row(page, {Widget(f.dbeCdBanco, page, 50), Widget(f.btnBanco, page),
                            Widget(f.dbeNmBanco, page)}));
    form->addRow(Widget(f.lblArquivo, page),
                 Row(page, {Widget(f.dbeArquivo, page), Widget(f.btpArquivo, page)}));
}

void BoletosPage(TfrmRetornoCNAB& f, QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* splitter = new QSplitter(Qt::Vertical, page);
    splitter->setObjectName("splBoletos");
    QWidget* boletos = Widget(f.DBGrid2, splitter);
    QWidget* occurrences = Widget(f.dbgErrCNAB, splitter);
    // KeepCellColours uses the pointer unchecked, so both grids must come out of Widget as
    // QTableView or a subclass of it.
    KeepCellColours(qobject_cast<QTableView*>(boletos));
    KeepCellColours(qobject_cast<QTableView*>(occurrences));
    splitter->addWidget(boletos);
    splitter->addWidget(occurrences);
    // The indexes follow the addWidget order: 0 is the boletos, 1 the occurrences. With 3 to 1,
    // about 300 of 400 extra pixels go to the boletos.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);
}

}  // namespace

QWidget* BuildRetornoView(svc::TForm& base) {
    // A form of another class makes this cast throw std::bad_cast.
    auto& f = dynamic_cast<TfrmRetornoCNAB&>(base);
    auto* root = new QWidget;
    root->setObjectName(Q(f.Name()));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->setMenuBar(BuildMenuBar(f, root));
    layout->addWidget(Widget(f.panBotoes, root));
    QWidget* title = Widget(f.panTitulo, root);
    // The child is found by its object name and used at once, so renaming the control in the form
    // means changing the name here too.
    title->findChild<QWidget*>("dbeNavegador")->setFixedWidth(420);
    layout->addWidget(title);

    QWidget* company = Widget(f.panEmpresa, root);
    company->findChild<QWidget*>("medCdEmpresa")->setFixedWidth(40);
    company->findChild<QWidget*>("edtNmEmpresa")->setFixedWidth(320);
    layout->addWidget(company);

    auto* tabs = new QTabWidget(root);
    tabs->setObjectName(Q(f.pgcPadrao.Name()));
    FocusTabsOnClick(tabs);
    for (svc::TTabSheet* sheet : f.pgcPadrao.Pages()) {
        QWidget* page = Page(*sheet, tabs);
        // Sheets are told apart by address, not by caption or position; one that matches none of
        // the three stays as Page returned it.
        if (sheet == &f.tshFolhaDados) {
            auto* list = new QVBoxLayout(page);
            list->setContentsMargins(4, 4, 4, 4);
            list->addWidget(Widget(f.dbgPadrao, page));
        } else if (sheet == &f.tshFormulario) {
            RecordPage(f, page);
        } else if (sheet == &f.tshBoletos) {
            BoletosPage(f, page);
        }
    }
    layout->addWidget(tabs, 1);
    layout->addWidget(Widget(f.panStatus, root));

    // This has to follow the filling of the tabs, since findChildren sees only the widgets that
    // exist by now.
    for (auto* table : root->findChildren<QTableView*>()) {
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table->horizontalHeader()->setStretchLastSection(true);
    }
    root->resize(820, 540);
    return root;
}

void RegisterRetornoView() {
    svc::ui::RegisterContentBuilder("frmRetornoCNAB", BuildRetornoView);
}

}  // namespace Cli_rec00200
