// The Qt view is bound to its form: the operator's typing, focus and choices reach the
// controls, and the controls' state reaches the widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "services/data/dataset.h"
#include "services/forms/controls.h"
#include "services/forms/db_controls.h"
#include "services/forms/form.h"
#include "services/forms/mens_erro.h"
#include "services/forms/menu.h"
#include "services/forms/pages.h"
#include "services/qt/dataset_model.h"
#include "services/qt/qt_form_view.h"
#include "services/qt/widget_builder.h"
#include "tests/support/modal_dialog.h"

namespace svc {
namespace {

using Strings = std::vector<std::string>;

// A form with one of each control the tests need, bound to an in-memory table. Its handlers log
// into changes and scrolled, which lets a test tell a single notification from a repeated one.
class BoundForm : public TForm {
  public:
    BoundForm() : TForm("frmLigado") {
        SetCaption("Importar Retorno CNAB");
        medCdBanco.SetMaxLength(3);
        // Runs before the character enters the edit. Zeroing the key drops it, so no OnChange
        // follows.
        medCdBanco.OnKeyPress = [](TWinControl&, char32_t& key) {
            if (key == U'-') key = 0;
        };
        medCdBanco.OnChange = [this](TCustomEdit& e) { changes.push_back(e.Text()); };
        cbbTpRemessa.SetItems({"Cobrança", "Desconto"});
        // Changes only the shown text: "0000000001" displays as "0001", while AsString still gives
        // the full value.
        cdsRetorno.AddField("CDLINHA", FieldType::FixedString, 10, "Linha").OnGetText =
            [](const TField& f) {
                std::string v = f.AsString();
                return v.size() > 4 ? v.substr(v.size() - 4) : v;
            };
        cdsRetorno.AddField("IDSITUCNABR", FieldType::String, 2, "Situação");
        cdsRetorno.AddField("VRPAGO", FieldType::Float, 0, "Valor Pago").DisplayFormat = "#,##0.00";
        cdsRetorno.CreateDataSet();
        // Set after the table is opened, so nothing done while opening can end up in scrolled.
        cdsRetorno.AfterScroll = [this](TClientDataSet& t) {
            scrolled.push_back(t.FieldByName("CDLINHA").AsString());
        };
        dtsRetorno.SetDataSet(&cdsRetorno);
        dbgBoleto.DataSource = &dtsRetorno;
        // Without a title of its own the column takes the field's label, so this one is headed
        // "Linha".
        dbgBoleto.AddColumn("CDLINHA");
        dbgBoleto.AddColumn("IDSITUCNABR");
        dbgBoleto.AddColumn("VRPAGO", "", TAlignment::Right);
        // Called for each cell drawn. A cell that is not a situation of "90" keeps its colour
        // unset, and the view's default applies.
        dbgBoleto.OnDrawColumnCell = [](const TDBGrid&, TCellDraw& cell) {
            if (cell.Column.FieldName == "IDSITUCNABR" && cell.Field->AsString() == "90")
                cell.FontColor = clGreen;
        };
        dbeLinha.DataSource = &dtsRetorno;
        dbeLinha.DataField = "CDLINHA";
    }
    // Leaves the table on the new record and does not run AfterScroll, which the grid test relies
    // on when it expects scrolled to be empty.
    void Add(const char* line, const char* situation, double paid) {
        cdsRetorno.Append();
        cdsRetorno.FieldByName("CDLINHA").SetString(line);
        cdsRetorno.FieldByName("IDSITUCNABR").SetString(situation);
        cdsRetorno.FieldByName("VRPAGO").SetFloat(paid);
        cdsRetorno.Post();
    }

    // The table and its source come before the controls, so they are destroyed after the grid and
    // the edit that point at them.
    TClientDataSet cdsRetorno{"cdsRetorno"};
    TDataSource dtsRetorno{"dtsRetorno"};
    // Declared before the controls that take its address as their parent. The same holds for the
    // page control and its sheets below.
    TPanel panFiltro{*this, "panFiltro"};
    TMaskEdit medCdBanco{*this, "medCdBanco", &panFiltro};
    TComboBox cbbTpRemessa{*this, "cbbTpRemessa", &panFiltro};
    TRadioButton rbtTodos{*this, "rbtTodos", &panFiltro, "Todos"};
    TRadioButton rbtLista{*this, "rbtLista", &panFiltro, "Lista"};
    TEdit medArquivo{*this, "medArquivo"};
    TSpeedButton sbtConfirma{*this, "sbtConfirma", nullptr, "Confirmar"};
    TPageControl pgcPaginas{*this, "pgcPaginas"};
    // Sheets become tabs in the order of declaration: this one is index 0 and tshBoletos is index
    // 1.
    TTabSheet tshRetorno{*this, "tshRetorno", pgcPaginas, "Retorno"};
    TDBGrid dbgBoleto{*this, "dbgBoleto", &tshRetorno};
    TDBEdit dbeLinha{*this, "dbeLinha", &tshRetorno};
    TTabSheet tshBoletos{*this, "tshBoletos", pgcPaginas, "Boletos"};
    TMenuItem mnuFiltro{*this, "mnuFiltro", nullptr, "&Filtrar", "Ctrl+L"};
    Strings changes;
    Strings scrolled;
};

// Puts a real Qt window around the form. The form is declared before the view, so it exists before
// the view is built on it and outlives it.
class QtBinding : public ::testing::Test {
  protected:
    void SetUp() override {
        // The widgets are built first and handed to the view. Only then is the view attached to
        // the form, and showing comes last.
        view = std::make_unique<ui::TQtFormView>(form, ui::BuildWidgets(form));
        form.SetView(view.get());
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->Window()));
        view->Window()->activateWindow();
        // Qt reports keyboard focus only inside the active window, so the focus checks would fail
        // without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view->Window()));
    }
    void TearDown() override {
        // Detached before the view is destroyed, so the form never holds a pointer to a dead view.
        form.SetView(nullptr);
        view.reset();
    }
    // Widgets carry their control's name as object name. The type has to fit as well, since
    // findChild passes over children of another class.
    template <class W>
    W* Widget(const char* name) {
        auto* w = view->Content()->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    BoundForm form;
    std::unique_ptr<ui::TQtFormView> view;
};

TEST_F(QtBinding, TypingIntoAWidgetReachesTheControl) {
    auto* edit = Widget<QLineEdit>("medCdBanco");
    edit->setFocus(Qt::MouseFocusReason);
    // Lets the focus change reach the form before its active control is read.
    QApplication::processEvents();
    EXPECT_EQ(form.ActiveControl(), &form.medCdBanco);
    QTest::keyClicks(edit, "2-37");  // the key handler swallows the minus
    QTest::keyClicks(edit, "9");     // the fourth digit is over the edit's length
    EXPECT_EQ(form.medCdBanco.Text(), "237");
    EXPECT_EQ(edit->text(), "237");
    // One entry for each accepted digit: neither the swallowed minus nor the refused 9 counts as a
    // change.
    EXPECT_EQ(form.changes, (Strings{"2", "23", "237"}));
    // A short cut reaches the menu item through the widget's keys.
    int filtered = 0;
    form.mnuFiltro.OnClick = [&](TMenuItem&) { ++filtered; };
    // The edit has the focus, yet the menu item gets the key, because short cuts are tried before
    // the control.
    QTest::keyClick(edit, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(filtered, 1);
}

TEST_F(QtBinding, ControlChangesReachTheWidgets) {
    auto* edit = Widget<QLineEdit>("medArquivo");
    auto* combo = Widget<QComboBox>("cbbTpRemessa");
    auto* todos = Widget<QRadioButton>("rbtTodos");
    auto* lista = Widget<QRadioButton>("rbtLista");
    auto* tabs = Widget<QTabWidget>("pgcPaginas");
    auto* button = Widget<QToolButton>("sbtConfirma");
    form.medArquivo.SetText("/tmp/retorno.ret");
    form.medArquivo.SetColor(clBtnFace);
    form.cbbTpRemessa.SetItemIndex(1);
    form.rbtTodos.SetChecked(true);
    // Both buttons share a panel and so form one group: checking this one has to uncheck rbtTodos
    // on the widget side too.
    form.rbtLista.SetChecked(true);
    form.sbtConfirma.SetEnabled(false);
    form.sbtConfirma.SetHint("Importar CNAB");
    form.medArquivo.SetVisible(false);
    form.pgcPaginas.SetActivePage(&form.tshBoletos);
    // Page 1 is already active here, so disabling page 0 does not take away the page in view.
    form.tshRetorno.SetEnabled(false);
    form.mnuFiltro.SetChecked(true);
    EXPECT_EQ(edit->text(), "/tmp/retorno.ret");
    // Compared with the application's palette and not with fixed numbers, because clBtnFace
    // follows the running style.
    EXPECT_EQ(edit->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Button));
    // isHidden tells that this widget itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(edit->isHidden());
    EXPECT_EQ(combo->currentText(), "Desconto");
    EXPECT_FALSE(todos->isChecked());
    EXPECT_TRUE(lista->isChecked());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), "Importar CNAB");
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_FALSE(tabs->isTabEnabled(0));
    auto* action = view->Content()->findChild<QAction*>("mnuFiltro");
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isChecked());
    // Qt shows the part after the tab in the menu's short cut column.
    EXPECT_EQ(action->text(), "&Filtrar\tCtrl+L");
    EXPECT_EQ(view->Window()->windowTitle(), "Importar Retorno CNAB");

    // The operator's choices go the other way; a disabled page is refused.
    combo->activated(0);
    // Emitting activated stands for a choice by the operator: setCurrentIndex would not send that
    // signal.
    EXPECT_EQ(form.cbbTpRemessa.ItemIndex(), 0);
    todos->click();
    EXPECT_TRUE(form.rbtTodos.Checked());
    EXPECT_FALSE(lista->isChecked());
    tabs->setCurrentIndex(0);
    // Both sides must agree after the refusal: the form keeps its page and the tab widget stands
    // at index 1 again.
    EXPECT_EQ(form.pgcPaginas.ActivePage(), &form.tshBoletos);
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST_F(QtBinding, AnExitThatAbortsPutsTheWidgetFocusBack) {
    auto* banco = Widget<QLineEdit>("medCdBanco");
    auto* arquivo = Widget<QLineEdit>("medArquivo");
    banco->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    // The check first puts the focus on its own field and then aborts. The abort stops the move to
    // medArquivo, and the field chosen here stays active.
    form.panFiltro.OnExit = [&](TWinControl&) {
        form.medCdBanco.SetFocus();
        Consiste::MensErro("Banco deve ser informado.", true);
    };
    // The error box is modal: answer it as it comes up.
    {
        // Has to exist before the focus moves, because MensErro does not return until its box is
        // closed. The block ends its life right after the move.
        testsupport::ModalAnswer answer([](QWidget* box) { box->close(); });
        arquivo->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    EXPECT_EQ(form.ActiveControl(), &form.medCdBanco);
    // Back in the window after the message, the focus is on the field of the check.
    view->Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->Window()));
    // The form and Qt each keep their own idea of the focus, so both are checked.
    EXPECT_TRUE(banco->hasFocus());
    EXPECT_EQ(form.ActiveControl(), &form.medCdBanco);
}

TEST_F(QtBinding, PagesSwitchedAwayFromTheFocusAreNoOperatorTab) {
    // Qt hands the focus of a page that goes away to the next widget with the Tab reason;
    // the form's focus goes to the page control, as when the form switches the page itself.
    Strings moves;
    for (TWinControl* c :
         std::initializer_list<TWinControl*>{&form.panFiltro, &form.medCdBanco, &form.pgcPaginas,
                                             &form.dbgBoleto, &form.dbeLinha}) {
        c->OnEnter = [&moves](TWinControl& w) { moves.push_back("enter " + w.Name()); };
        // Exits and entries share one list, so a stray entry of the page control or the filter
        // panel would show up as an extra item.
        c->OnExit = [&moves](TWinControl& w) { moves.push_back("exit " + w.Name()); };
    }
    auto* tabs = Widget<QTabWidget>("pgcPaginas");
    struct Case {
        const char* from;
        bool ctrlTab;  // else the page is switched programmatically
    };
    // The page is left once from the grid through the tab widget's index and once from the edit by
    // Ctrl+Tab. Both must give the same moves.
    for (const Case& c : {Case{"dbgBoleto", false}, Case{"dbeLinha", true}}) {
        SCOPED_TRACE(c.from);
        // The second round starts on page 1, where the other page's widgets are hidden and cannot
        // take the focus.
        tabs->setCurrentIndex(0);
        QWidget* w = Widget<QWidget>(c.from);
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(form.ActiveControl()->Name(), c.from);
        // Drops the entries made while setting up, so only the page switch is judged.
        moves.clear();
        if (c.ctrlTab)
            QTest::keyClick(w, Qt::Key_Tab, Qt::ControlModifier);
        else
            tabs->setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_EQ(form.pgcPaginas.ActivePage(), &form.tshBoletos);
        // The page control already held the control that leaves: nothing is entered.
        EXPECT_EQ(moves, Strings{std::string("exit ") + c.from});
        EXPECT_EQ(form.ActiveControl(), &form.pgcPaginas);
        // Qt's own focus must not stay on the next widget in the tab order but follow the form to
        // the page control.
        EXPECT_TRUE(tabs->hasFocus());
    }
}

TEST_F(QtBinding, ARefusedExitKeepsThePageAndTheWidgetFocus) {
    auto* tabs = Widget<QTabWidget>("pgcPaginas");
    auto* grid = Widget<QTableView>("dbgBoleto");
    grid->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    form.dbgBoleto.OnExit = [](TWinControl&) { Consiste::MensErro("Escolha um boleto.", true); };
    // Answer every box that comes up: the check is to run once.
    int boxes = 0;
    QTimer answer;
    // A timer of 0 ms fires whenever the event loop is idle, including the nested loop of a modal
    // box, so a second box would be closed and counted too.
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            ++boxes;
            box->close();
        }
    });
    answer.start(0);
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    answer.stop();
    // Putting back the page and the focus moves the focus again. If that ran the exit check once
    // more, this would be 2.
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(form.pgcPaginas.ActivePage(), &form.tshRetorno);
    // The tab widget had already been told to go to page 1, so its index has to come back along
    // with the form's page.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(form.ActiveControl(), &form.dbgBoleto);
    view->Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->Window()));
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(QtBinding, AGridShowsTheTablesDisplayTextsAndFollowsItsRecord) {
    form.Add("0000000001", "20", 1234.5);
    form.Add("0000000002", "90", 7);
    auto* grid = Widget<QTableView>("dbgBoleto");
    auto* model = qobject_cast<ui::TDataSetModel*>(grid->model());
    ASSERT_NE(model, nullptr);
    // Brings the model up to date with the table now, so the row count below does not depend on
    // the event loop.
    model->Flush();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Linha");
    // Masked because the value may also carry a vertical alignment flag.
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(), "0001");
    // The format "#,##0.00" names its separators in the English way. The shown text uses a point
    // for thousands and a comma for decimals: 1234.5 gives "1.234,50".
    EXPECT_EQ(model->data(model->index(0, 2), Qt::DisplayRole).toString(), "1.234,50");
    // Situation "20" sets no colour, and an invalid value tells Qt to use its default.
    EXPECT_FALSE(model->data(model->index(0, 1), Qt::ForegroundRole).isValid());
    EXPECT_EQ(model->data(model->index(1, 1), Qt::ForegroundRole).value<QColor>(),
              QColor(0, 128, 0));
    // Peeking at rows to draw them moved nothing.
    EXPECT_EQ(form.cdsRetorno.RecNo(), 2);
    EXPECT_TRUE(form.scrolled.empty());

    // Choosing a row moves the table (its scroll handler runs); moving the table moves the
    // row; the data-aware edit follows.
    grid->selectionModel()->setCurrentIndex(
        model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(form.cdsRetorno.RecNo(), 1);
    EXPECT_EQ(form.scrolled, Strings{"0000000001"});
    EXPECT_EQ(Widget<QLineEdit>("dbeLinha")->text(), "0001");
    form.cdsRetorno.Last();
    model->Flush();
    EXPECT_EQ(grid->selectionModel()->currentIndex().row(), 1);
    // One entry came from choosing the row and one from Last. A third would mean that the grid's
    // selection had moved the table back.
    EXPECT_EQ(form.scrolled.size(), 2u);  // the view's own following did not scroll again
    EXPECT_EQ(Widget<QLineEdit>("dbeLinha")->text(), "0002");

    // Suspended repainting holds the grid back until it resumes.
    view->SuspendPaint(&form.dbgBoleto);
    form.Add("0000000003", "01", 1);
    // Even an explicit flush adds no row while painting is suspended.
    model->Flush();
    EXPECT_EQ(model->rowCount(), 2);
    view->ResumePaint(&form.dbgBoleto);
    // Resuming catches up by itself, with no further flush.
    EXPECT_EQ(model->rowCount(), 3);
}

}  // namespace
}  // namespace svc

// Has its own main because a QApplication must exist before the first widget is made, and the
// fixture makes widgets in each test.
int main(int argc, char** argv) {
    // Widgets without a display, also when the test list is read at build time.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
