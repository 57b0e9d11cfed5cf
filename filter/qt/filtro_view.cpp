/*
 * Lays the filter form out by hand in one column: the title panel, a tab widget with two pages,
 * and the button panel. The groups inside the pages come from the generic builder, and Group and
 * RightAligned then adjust their edits by object name. Those names must therefore match the ones
 * the widgets carry. RegisterFiltroView ties the builder to the form's name, which is how the
 * layout comes into use.
 */
#include "filter/qt/filtro_view.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "filter/filtro_form.h"
#include "services/qt/qt_convert.h"
#include "services/qt/qt_views.h"
#include "services/qt/view_parts.h"

namespace Cli_rec00201 {

namespace {

using namespace svc::ui::parts;
using svc::ui::Q;

constexpr int kDateWidth = 90;
constexpr int kWeekdayWidth = 40;
constexpr int kAmountWidth = 120;

// A group as the generic builder lays it out, its edits at the widths given by name.
QWidget* Group(svc::TControl& group, QWidget* parent,
               std::initializer_list<std::pair<const char*, int>> widths) {
    // A name that finds no child is skipped without an error, so a renamed control just loses its
    // fixed width.
    QWidget* w = Widget(group, parent);
    for (auto [name, width] : widths)
        if (auto* child = w->findChild<QWidget*>(name)) child->setFixedWidth(width);
    return w;
}

// Matches type as well as name: a child that is not a QLineEdit keeps its alignment.
void RightAligned(QWidget* root, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (auto* edit = root->findChild<QLineEdit*>(name)) edit->setAlignment(Qt::AlignRight);
}

}  // namespace

QWidget* BuildFiltroView(svc::TForm& base) {
    // Given any other form, the reference cast throws std::bad_cast.
    auto& f = dynamic_cast<TfrmFiltroRetornoCNAB&>(base);
    auto* root = new QWidget;
    root->setObjectName(Q(f.Name()));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(Widget(f.panTitulo, root));

    auto* tabs = new QTabWidget(root);
    tabs->setObjectName(Q(f.pgcFiltro.Name()));
    FocusTabsOnClick(tabs);
    QWidget* retorno = Page(f.tshRetorno, tabs);
    auto* r = new QVBoxLayout(retorno);
    r->addWidget(Group(f.grpDtRetorno, retorno,
                       {{"depDtIniVen", kDateWidth},
                        {"edtNmDiaSemIni", kWeekdayWidth},
                        {"depDtFinVen", kDateWidth},
                        {"edtNmDiaSemFin", kWeekdayWidth}}));
    r->addWidget(Group(f.grpOperador, retorno, {}));
    r->addWidget(Group(f.grpNrRetorno, retorno, {{"medNrRetorno", 110}}));
    r->addStretch(1);

    QWidget* boletos = Page(f.tshBoletos, tabs);
    auto* b = new QGridLayout(boletos);
    QWidget* documento = Group(f.grpDocumento, boletos,
                               {{"medDocIni", 80},
                                {"medDocFin", 80},
                                {"depDtIniEmi", kDateWidth},
                                {"depDtFinEmi", kDateWidth}});
    QWidget* boleto = Group(f.grpBoleto, boletos,
                            {{"depVencIni", kDateWidth},
                             {"depVencFin", kDateWidth},
                             {"nedVrLiqIni", kAmountWidth},
                             {"nedVrLiqFin", kAmountWidth}});
    b->addWidget(documento, 0, 0);
    b->addWidget(boleto, 0, 1);
    // Row 1 is empty; its stretch takes the spare height and keeps both groups at the top.
    b->setRowStretch(1, 1);
    layout->addWidget(tabs, 1);
    layout->addWidget(Widget(f.panBotoes, root));

    // Comes last because findChild sees only widgets already placed under root.
    RightAligned(root, {"nedVrLiqIni", "nedVrLiqFin", "medNrRetorno", "medDocIni", "medDocFin"});
    root->resize(640, 360);
    return root;
}

void RegisterFiltroView() {
    svc::ui::RegisterContentBuilder("frmFiltroRetornoCNAB", BuildFiltroView);
}

}  // namespace Cli_rec00201
