// The Qt views of the "Retorno" and filter forms, with real widgets in an MDI area: the
// widgets are bound to the forms, the boletos show their situations in colour, and the
// windows are drawn to PNG files (RETORNO_SCREENSHOT_DIR, else docs/ of the build).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <memory>

#include "browser/qt/retorno_view.h"
#include "browser/retorno_form.h"
#include "filter/filtro_form.h"
#include "filter/qt/filtro_view.h"
#include "services/forms/application.h"
#include "services/qt/dataset_model.h"
#include "services/qt/form_binder.h"
#include "services/qt/qt_form_view.h"
#include "services/qt/qt_views.h"
#include "tests/browser/demo_import.h"
#include "tests/browser/demo_server.h"
#include "tests/support/modal_dialog.h"
#include "tests/support/temp_dir.h"

namespace browsertest {
namespace {

// An unset or empty variable falls back to the build's directory. The path is created if needed,
// since saving an image does not create directories.
QString ScreenshotDir() {
    const char* dir = std::getenv("RETORNO_SCREENSHOT_DIR");
    QString path = dir && *dir ? QString(dir) : QString(RETORNO_BUILD_DOCS_DIR);
    QDir().mkpath(path);
    return path;
}

// Runs the "Retorno" form with its Qt view inside a real main window. Tests act either on the
// widgets, to check that input reaches the form, or on the form, to check that the widgets follow.
// Widget and Model look only in the "Retorno" view; the filter dialog has to be asked through its
// own view.
class RetornoView : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
        server = std::make_unique<DemoServer>();
        main = std::make_unique<QMainWindow>();
        // The main window owns the area, so the plain pointer is valid only until main is reset.
        area = new QMdiArea(main.get());
        main->setCentralWidget(area);
        main->resize(960, 640);
        main->show();
        // The Qt views, the MDI area and both registrations must be in place before CreateForm, so
        // that the form gets its Qt view and a subwindow in this area.
        svc::ui::InstallQtViews();
        svc::ui::SetMdiArea(area);
        Cli_rec00200::RegisterRetornoView();
        Cli_rec00201::RegisterFiltroView();

        form = svc::Application().CreateForm<Cli_rec00200::TfrmRetornoCNAB>();
        Cli_rec00200::frmRetornoCNAB = form;
        Cli_rec00200::boIdCriado = true;
        // The connection is already usable once the form is created, so the return is imported
        // before the form is shown and is there for the first load.
        ImportDemoReturn(form->netRetornoCNAB, DemoReturn(), DemoFile());
        form->Show();
        view = dynamic_cast<svc::ui::TQtFormView*>(&form->View());
        ASSERT_TRUE(view);
        view->SubWindow()->resize(920, 600);
    }
    void TearDown() override {
        if (Cli_rec00201::frmFiltroRetornoCNAB)
            svc::Application().Free(Cli_rec00201::frmFiltroRetornoCNAB);
        Cli_rec00201::Filtro = {};
        if (Cli_rec00200::frmRetornoCNAB) svc::Application().Free(Cli_rec00200::frmRetornoCNAB);
        // The order matters: the forms go first, while their views and the server still exist,
        // then the view support, then the window that holds their subwindows, and the server last.
        svc::ui::UninstallQtViews();
        main.reset();
        server.reset();
        ::unsetenv("XDG_CONFIG_HOME");
    }

    template <class W>
    W* Widget(const svc::TComponent& c) {
        // Gives null when the widget is of another class, so a test that asks for the wrong type
        // fails at its ASSERT_TRUE.
        return qobject_cast<W*>(view->WidgetOf(c));
    }
    svc::ui::TDataSetModel* Model(const svc::TDBGrid& grid) {
        svc::ui::TDataSetModel* model = view->Binder().ModelOf(grid);
        model->Flush();
        return model;
    }
    void Save(QWidget* window, const char* name) {
        // Lets pending layout and paint events run first, so that the picture shows the window in
        // its final state.
        QCoreApplication::processEvents();
        QImage image = window->grab().toImage();
        ASSERT_FALSE(image.isNull());
        const QString file = ScreenshotDir() + "/" + name;
        ASSERT_TRUE(image.save(file, "PNG")) << file.toStdString();
        // The file is read back from disk: an image that could not be loaded has width 0 and fails
        // here.
        EXPECT_GT(QImage(file).width(), 400);
    }
    // The operator leaves the company panel for the list.
    void LeaveCompanyPanel() {
        // The focus moves on the form, not on the widget; the events are then processed so that
        // the widgets catch up before a test reads them.
        form->OperatorFocus(form->dbgPadrao);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<DemoServer> server;
    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
    Cli_rec00200::TfrmRetornoCNAB* form = nullptr;
    svc::ui::TQtFormView* view = nullptr;

    std::string DemoFile() const { return files_.File("CN130325.RET").string(); }

  private:
    testsupport::TempDir config_{"retorno-view-config"};
    testsupport::TempDir files_{"retorno"};
};

TEST_F(RetornoView, TheListOfReturnsIsDrawnInTheMdiArea) {
    ASSERT_EQ(view->SubWindow()->mdiArea(), area);
    EXPECT_EQ(view->SubWindow()->windowTitle(), "Retorno");
    auto* company = Widget<QLineEdit>(form->medCdEmpresa);
    ASSERT_TRUE(company);
    EXPECT_EQ(company->text(), "01");
    EXPECT_EQ(Widget<QLineEdit>(form->edtNmEmpresa)->text(), "Empresa Demonstração Ltda");
    EXPECT_FALSE(Widget<QToolButton>(form->sbtFiltro)->isEnabled());

    // Typing a code reaches the form, which forgets the company's name.
    company->setFocus();
    // With the whole text selected, the key replaces "01" instead of adding to it.
    company->selectAll();
    QTest::keyClicks(company, "1");
    EXPECT_EQ(form->medCdEmpresa.Text(), "1");
    EXPECT_EQ(Widget<QLineEdit>(form->edtNmEmpresa)->text(), "");
    LeaveCompanyPanel();
    EXPECT_EQ(company->text(), "01");
    EXPECT_TRUE(Widget<QToolButton>(form->sbtFiltro)->isEnabled());

    auto* tabs = Widget<QTabWidget>(form->pgcPadrao);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(0), "Retorno");
    EXPECT_EQ(tabs->tabText(2), "Boletos");
    EXPECT_TRUE(tabs->isTabEnabled(2));
    svc::ui::TDataSetModel* list = Model(form->dbgPadrao);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Número CNAB");
    // The first 15 characters are the weekday, the date and a space; the time after them changes
    // with each run.
    EXPECT_EQ(list->data(list->index(0, 1), Qt::DisplayRole).toString().left(15),
              "sex 14/03/2025 ");
    EXPECT_EQ(list->data(list->index(0, 3), Qt::DisplayRole).toString(),
              QString::fromStdString(DemoFile()));

    auto* filter = view->Binder().ActionOf(form->mnuFiltro);
    ASSERT_TRUE(filter);
    // The shortcut is part of the action's text, so the menu shows it beside the caption.
    EXPECT_TRUE(filter->text().endsWith("Ctrl+L"));
    EXPECT_TRUE(filter->isEnabled());
    Save(view->SubWindow(), "retorno-lista.png");
}

TEST_F(RetornoView, TheBoletosPageColoursTheSituationsAndShowsTheOccurrences) {
    LeaveCompanyPanel();
    auto* tabs = Widget<QTabWidget>(form->pgcPadrao);
    // The operator clicks the boletos tab.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
    ASSERT_EQ(form->pgcPadrao.ActivePage(), &form->tshBoletos);
    EXPECT_TRUE(Widget<QToolButton>(form->sbtCancelaRetorno)->isVisible());

    auto* boletos = Widget<QTableView>(form->DBGrid2);
    auto* occurrences = Widget<QTableView>(form->dbgErrCNAB);
    ASSERT_TRUE(boletos && occurrences);
    // Both grids sit in one vertical splitter. Index 1 puts the occurrences below the boletos,
    // which are at index 0.
    auto* splitter = qobject_cast<QSplitter*>(boletos->parentWidget());
    ASSERT_TRUE(splitter);
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
    EXPECT_EQ(splitter->indexOf(occurrences), 1);
    EXPECT_EQ(boletos->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(boletos->editTriggers(), QAbstractItemView::NoEditTriggers);

    svc::ui::TDataSetModel* model = Model(form->DBGrid2);
    ASSERT_EQ(model->rowCount(), 4);
    const int situation = 4;
    EXPECT_EQ(model->headerData(situation, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Situação CNAB");
    EXPECT_EQ(model->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
    struct Row {
        const char* text;
        QColor colour;
    };
    // The same colours as the form's TColor values, now as red, green, blue: 8421376 is 0x808000
    // with blue first, hence (0, 128, 128). The default colour is expected as an invalid QColor,
    // which is also what an empty model value converts to, so the view's normal text colour
    // applies.
    const Row rows[] = {{"Baixado via CNAB", QColor(0, 128, 0)},
                        {"Retorno OK", QColor(0, 128, 128)},
                        {"Retorno com Erro", QColor(255, 0, 0)},
                        {"Não Agendado", QColor()}};
    for (int r = 0; r < 4; ++r) {
        QModelIndex cell = model->index(r, situation);
        EXPECT_EQ(model->data(cell, Qt::DisplayRole).toString(), rows[r].text);
        EXPECT_EQ(model->data(cell, Qt::ForegroundRole).value<QColor>(), rows[r].colour) << r;
    }

    // The operator picks the rejected boleto: its two occurrences come below.
    boletos->selectionModel()->setCurrentIndex(
        model->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The selection was made in the widget, so this shows that it moved the form's dataset to the
    // same record.
    EXPECT_EQ(form->cdsBoletReceber.FieldByName("IDSITUCNABR").AsString(), "01");
    svc::ui::TDataSetModel* errors = Model(form->dbgErrCNAB);
    ASSERT_EQ(errors->rowCount(), 2);
    EXPECT_EQ(errors->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Descrição da Ocorrência");
    EXPECT_EQ(errors->data(errors->index(0, 1), Qt::DisplayRole).toString(),
              "Entrada rejeitada - Nosso número inválido");
    EXPECT_TRUE(Widget<QToolButton>(form->sbtCancelaRetorno)->isEnabled());
    Save(view->SubWindow(), "retorno-boletos.png");

    // Row 0 is the boleto already settled, so selecting it must disable the cancel button again.
    boletos->selectionModel()->setCurrentIndex(
        model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_FALSE(Widget<QToolButton>(form->sbtCancelaRetorno)->isEnabled());
}

TEST_F(RetornoView, TheFilterDialogIsBoundToTheFilterForm) {
    LeaveCompanyPanel();
    // Set at the end of the callback. Without it the test could pass although none of the checks
    // on the dialog had run.
    bool ran = false;
    // The dialog is modal: the operator works it from the event loop.
    testsupport::ModalAnswer answer([&](QWidget*) {
        auto* dialog =
            dynamic_cast<svc::ui::TQtFormView*>(&Cli_rec00201::frmFiltroRetornoCNAB->View());
        ASSERT_TRUE(dialog);
        auto& f = *Cli_rec00201::frmFiltroRetornoCNAB;
        auto* from = qobject_cast<QLineEdit*>(dialog->WidgetOf(f.depDtIniVen));
        ASSERT_TRUE(from);
        // The filter starts on the demo processing date, 14/03/2025, a Friday, hence "Sex" below.
        EXPECT_EQ(from->text(), "14/03/2025");
        EXPECT_EQ(from->palette().color(QPalette::Text), QColor(0, 0, 255));  // a valid date
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->WidgetOf(f.edtNmDiaSemIni))->text(), "Sex");
        from->selectAll();
        // 10/03/2025 is the Monday of the same week, so the weekday must change to "Seg" as the
        // date is typed.
        QTest::keyClicks(from, "10/03/2025");
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->WidgetOf(f.edtNmDiaSemIni))->text(), "Seg");
        // Qt does not treat setText as an edit by the user and emits no textEdited for it; the key
        // typed next is such an edit.
        from->setText("99/99");
        QTest::keyClicks(from, "9");
        EXPECT_NE(from->palette().color(QPalette::Text), QColor(0, 0, 255));
        // A valid date has to be put back, because it becomes the criterion checked after the
        // dialog closes.
        from->selectAll();
        QTest::keyClicks(from, "10/03/2025");

        auto* tabs = qobject_cast<QTabWidget*>(dialog->WidgetOf(f.pgcFiltro));
        EXPECT_EQ(tabs->tabText(0), "Retorno");
        EXPECT_EQ(tabs->tabText(1), "Boletos");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        ASSERT_EQ(f.pgcFiltro.ActivePage(), &f.tshBoletos);
        auto* amount = qobject_cast<QLineEdit*>(dialog->WidgetOf(f.nedVrLiqFin));
        f.OperatorFocus(f.nedVrLiqFin);  // the operator tabs into it
        amount->selectAll();
        QTest::keyClicks(amount, "-1234567,5");  // the minus key is refused
        // While the field has the focus it holds the plain digits as typed; the thousands
        // separators and the second decimal appear only on leaving it.
        EXPECT_EQ(f.nedVrLiqFin.Text(), "1234567,5");
        f.OperatorFocus(f.nedVrLiqIni);  // and leaves it
        EXPECT_EQ(amount->text(), "1.234.567,50");

        Save(dialog->Window(), "retorno-filtro.png");
        ran = true;
        // Confirming closes the dialog, so the picture is taken and ran is set before this click.
        qobject_cast<QToolButton*>(dialog->WidgetOf(f.sbtConfirma))->click();
    });
    // The click returns only after the dialog has closed, which is why the answer had to be set up
    // first.
    form->OperatorClick(form->sbtFiltro);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Cli_rec00201::frmFiltroRetornoCNAB->Showing());
    EXPECT_EQ(Cli_rec00201::Filtro.DtRetIni, svc::SysUtils::EncodeDate(2025, 3, 10));
    EXPECT_EQ(Cli_rec00201::Filtro.VrLiqFin, 1234567.5);
    // The demo return is dated 14/03/2025, after the new start of 10/03/2025, so it stays in the
    // list.
    EXPECT_EQ(form->cdsCnabRec.RecordCount(), 1);
}

}  // namespace
}  // namespace browsertest

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so it must be set before that. With
    // "offscreen" the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Runs while app is alive, since no widget may be created without a QApplication.
    return RUN_ALL_TESTS();
}
