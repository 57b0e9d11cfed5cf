/*
 * Turns the import form's controls into a Qt widget tree. Each panel function frames one panel of
 * the form, has Widget make the widgets for its controls and lays them out, with the two tables
 * going through Grid for their column widths. BuildImportaCNABView joins the panels under one root
 * and returns it, and the registration ties that builder to a form name. The column handler keeps
 * a reference to the form's grid, so the form must outlive its widgets.
 */
#include "import/qt/importa_cnab_view.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "import/import_form.h"
#include "services/qt/qt_convert.h"
#include "services/qt/qt_views.h"
#include "services/qt/view_parts.h"

namespace Cli_rec00202 {

namespace {

using svc::ui::Q;
using svc::ui::parts::Panel;
using svc::ui::parts::Widget;

QWidget* SelectionPanel(TfrmImportaCNAB& f, QWidget* parent) {
    QFrame* frame = Panel(f.panFiltro, parent);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    // Created in tab order: the window's focus chain follows it.
    grid->addWidget(Widget(f.lblEmpresa, frame), 0, 0);
    grid->addWidget(Widget(f.medCdEmpresa, frame, 44), 0, 1);
    grid->addWidget(Widget(f.edtNmEmpresa, frame), 0, 2, 1, 3);
    grid->addWidget(Widget(f.lblBanco, frame), 1, 0);
    grid->addWidget(Widget(f.medCdBanco, frame, 44), 1, 1);
    grid->addWidget(Widget(f.btnBanco, frame), 1, 2);
    grid->addWidget(Widget(f.medNmBanco, frame), 1, 3, 1, 2);
    grid->addWidget(Widget(f.lblTpRemessa, frame), 2, 0);
    grid->addWidget(Widget(f.cbbTpRemessa, frame, 140), 2, 1, 1, 3);
    grid->addWidget(Widget(f.lblArquivo, frame), 3, 0);
    grid->addWidget(Widget(f.medArquivo, frame), 3, 1, 1, 3);
    grid->addWidget(Widget(f.btnArquivo, frame), 3, 4);
    // Column 3 is shared by the names, the list and the file path, so spare width goes to them and
    // not to the labels and buttons.
    grid->setColumnStretch(3, 1);
    return frame;
}

QWidget* ButtonPanel(TfrmImportaCNAB& f, QWidget* parent) {
    QFrame* frame = Panel(f.panBotoes, parent);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(6, 6, 6, 6);
    for (svc::TSpeedButton* b : {&f.sbtConfirma, &f.sbtGeraLog, &f.sbtCancel, &f.sbtAjuda}) {
        QWidget* w = Widget(*b, frame);
        w->setMinimumWidth(120);
        box->addWidget(w);
    }
    // The stretch takes the spare height, which keeps the buttons at the top and the title panel
    // at the bottom.
    box->addStretch(1);
    QFrame* title = Panel(f.panTitulo, frame);
    auto* line = new QHBoxLayout(title);
    line->setContentsMargins(4, 2, 4, 2);
    line->addWidget(Widget(f.lblCodTela, title), 0, Qt::AlignRight);
    box->addWidget(title);
    return frame;
}

// The grid's columns take the widths the form gives them once the table is there.
QTableView* Grid(svc::TDBGrid& grid, QWidget* parent) {
    // The cast is unchecked: it relies on Widget making a QTableView for a TDBGrid.
    auto* view = static_cast<QTableView*>(Widget(grid, parent));
    QHeaderView* header = view->horizontalHeader();
    header->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(22);
    // Sections exist only once a model is set, so the widths are applied when their count changes.
    // With the header as context, the connection ends with it.
    QObject::connect(header, &QHeaderView::sectionCountChanged, header,
                     [header, &grid](int, int count) {
                         const std::vector<svc::TColumn> columns = grid.EffectiveColumns();
                         // Stops at the shorter of the two counts: 3 sections against 5 columns
                         // set three widths. A width of 0 or less leaves the section as it is.
                         for (int i = 0; i < count && i < static_cast<int>(columns.size()); ++i)
                             if (columns[i].Width > 0) header->resizeSection(i, columns[i].Width);
                     });
    return view;
}

QWidget* BoletoPanel(TfrmImportaCNAB& f, QWidget* parent) {
    QFrame* frame = Panel(f.panBoletos, parent);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(2, 2, 2, 2);
    auto* tools = new QHBoxLayout;
    tools->addWidget(Widget(f.sbtProcurar, frame));
    tools->addStretch(1);
    box->addLayout(tools);
    QTableView* boletos = Grid(f.dbgBoleto, frame);
    // The grid's background is the tooltips' colour.
    QPalette palette = boletos->palette();
    // Changed on a copy of the palette and set on this table alone, so the error grid keeps its
    // own background.
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    boletos->setPalette(palette);
    box->addWidget(boletos, 1);
    return frame;
}

QWidget* ErrorPanel(TfrmImportaCNAB& f, QWidget* parent) {
    QFrame* frame = Panel(f.panOcorrencias, parent);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(0);
    auto* caption = new QLabel(Q(f.panOcorrencias.Caption()), frame);
    caption->setObjectName("lblOcorrencias");
    caption->setAlignment(Qt::AlignCenter);
    // A label does not paint its background role unless it fills its own background; without this
    // the dark bar would not show.
    caption->setAutoFillBackground(true);
    caption->setBackgroundRole(QPalette::Dark);
    caption->setForegroundRole(QPalette::BrightText);
    caption->setContentsMargins(0, 3, 0, 3);
    box->addWidget(caption);
    QTableView* errors = Grid(f.dbgErro, frame);
    box->addWidget(errors, 1);
    return frame;
}

QWidget* ProgressPanel(TfrmImportaCNAB& f, QWidget* parent) {
    QFrame* frame = Panel(f.panProgresso, parent);
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(6, 2, 6, 2);
    line->addWidget(Widget(f.lblStatus, frame));
    line->addWidget(Widget(f.gauStatus, frame), 1);
    line->addWidget(Widget(f.lblProgresso, frame));
    return frame;
}

}  // namespace

QWidget* BuildImportaCNABView(svc::TForm& form) {
    // Casting to a reference throws std::bad_cast for any other form, before a widget is created.
    auto& f = dynamic_cast<TfrmImportaCNAB&>(form);
    // Created without a parent, so it passes to the caller; the panels hang from it and are
    // deleted with it.
    auto* root = new QWidget;
    root->setObjectName(Q(form.Name()));
    root->setMinimumSize(980, 600);
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(4, 4, 4, 4);

    auto* top = new QHBoxLayout;
    top->addWidget(SelectionPanel(f, root), 1);
    top->addWidget(ButtonPanel(f, root));
    outer->addLayout(top);

    auto* splitter = new QSplitter(Qt::Vertical, root);
    splitter->setObjectName("splOcorrencias");
    // Dragging the splitter cannot shrink either grid to nothing.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(BoletoPanel(f, splitter));
    splitter->addWidget(ErrorPanel(f, splitter));
    // Qt multiplies these factors by each pane's initial size, so they favour the boletos without
    // giving an exact 3 to 1 split.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    outer->addWidget(splitter, 1);

    outer->addWidget(ProgressPanel(f, root));
    return root;
}

void RegisterImportaCNABView() {
    svc::ui::RegisterContentBuilder("frmImportaCNAB", BuildImportaCNABView);
}

}  // namespace Cli_rec00202
