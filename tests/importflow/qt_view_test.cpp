// The import form's Qt view with real widgets (offscreen): bound to the form logic, it
// shows a read file with its colour-coded situations; the picture goes to the docs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "import/import_form.h"
#include "import/qt/importa_cnab_view.h"
#include "services/forms/application.h"
#include "services/qt/dataset_model.h"
#include "services/qt/form_binder.h"
#include "services/qt/qt_form_view.h"
#include "services/qt/qt_views.h"
#include "tests/browser/demo_server.h"
#include "tests/support/modal_dialog.h"
#include "tests/support/temp_dir.h"
#include "tools/itau_demo.h"
#include "tools/itau_file.h"

namespace importflow {
namespace {

class ImportView : public ::testing::Test {
  protected:
    void SetUp() override {
        server = std::make_unique<browsertest::DemoServer>();
        net.Host = "127.0.0.1";
        net.Port = server->Port();
        net.SetSessionToken(svc::Morvala::SessionToken());
        svc::ui::InstallQtViews();
        Cli_rec00202::RegisterImportaCNABView();
    }
    // The form shown without the modal loop, so a test can drive it.
    void Open() {
        form = svc::Application().CreateForm<Cli_rec00202::TfrmImportaCNAB>();
        Cli_rec00202::frmImportaCNAB = form;
        Cli_rec00202::boIdCriado = true;
        form->Conexao = &net;
        form->medCdEmpresa.SetText("01");
        form->edtNmEmpresa.SetText("Empresa Demonstração Ltda");
        form->panProgresso.SetVisible(false);  // as the module shows it
        view = dynamic_cast<svc::ui::TQtFormView*>(&form->View());
        ASSERT_NE(view, nullptr);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->Window()));
        view->Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view->Window()));
    }
    void TearDown() override {
        if (Cli_rec00202::boIdCriado && form) svc::Application().Free(form);
        Cli_rec00202::Initialization();
        svc::Application().SetViewFactory(nullptr);
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(DemoFolder(), ec);
    }
    // A path that reads the same in every run: the picture of the screen shows it.
    static std::filesystem::path DemoFolder() {
        return std::filesystem::temp_directory_path() / "retorno";
    }
    template <class W>
    W* Widget(const char* name) {
        auto* w = view->Content()->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The demo return, where the picture of the screen expects it.
    void ReadDemoFile() {
        const auto folder = DemoFolder();
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "CN140325.RET").string();
        cnabgen::WriteFile(path, cnabgen::ItauDemoReturn());
        ReadItauFile(path);
    }
    // The operator types into the widgets and tabs on; leaving the file for the grid reads.
    void ReadItauFile(const std::string& path) {
        auto* banco = Widget<QLineEdit>("medCdBanco");
        banco->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(banco, "341");
        auto* arquivo = Widget<QLineEdit>("medArquivo");
        arquivo->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(arquivo, QString::fromStdString(path));
        Widget<QTableView>("dbgBoleto")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    std::unique_ptr<browsertest::DemoServer> server;
    svc::TNetConnection net{"netTeste"};
    Cli_rec00202::TfrmImportaCNAB* form = nullptr;
    svc::ui::TQtFormView* view = nullptr;
    testsupport::TempDir dir{"retorno-importview"};
};

TEST_F(ImportView, ShowsAReadFileWithItsSituationColours) {
    Open();
    EXPECT_EQ(view->Window()->windowTitle(), "Importar Retorno CNAB");
    EXPECT_TRUE(Widget<QLineEdit>("medCdBanco")->hasFocus());
    EXPECT_FALSE(Widget<QToolButton>("sbtConfirma")->isEnabled());
    ReadDemoFile();

    EXPECT_EQ(form->medCdBanco.Text(), "341");
    EXPECT_EQ(Widget<QLineEdit>("medNmBanco")->text(), "Itaú");
    EXPECT_FALSE(Widget<QComboBox>("cbbTpRemessa")->isEnabled());
    EXPECT_EQ(form->ActiveControl(), &form->dbgBoleto);
    EXPECT_TRUE(Widget<QToolButton>("sbtConfirma")->isEnabled());
    EXPECT_EQ(Widget<QToolButton>("sbtConfirma")->toolTip(), "Importar CNAB");
    EXPECT_TRUE(Widget<QToolButton>("sbtGeraLog")->isEnabled());
    EXPECT_EQ(Widget<QToolButton>("sbtGeraLog")->toolTip(), "Gerar Log");
    EXPECT_TRUE(Widget<QToolButton>("sbtProcurar")->isEnabled());
    EXPECT_TRUE(Widget<QFrame>("panProgresso")->isHidden());

    auto* grid = Widget<QTableView>("dbgBoleto");
    auto* model = view->Binder().ModelOf(form->dbgBoleto);
    ASSERT_NE(model, nullptr);
    model->Flush();
    ASSERT_EQ(model->rowCount(), 8);
    // Columns in the grid's order, titles from the labels, amounts' titles on the right.
    const QStringList titles = {"Linha",          "Situação",     "Valor Nominal", "Dt. Vencimento",
                                "Vr. Acréscimo",  "Vr. Desconto", "Taxa Cartório", "Dt. Pagamento",
                                "Valor Pago",     "Nosso Número", "Nº Documento",  "Razão Social",
                                "Valor do Boleto"};
    ASSERT_EQ(model->columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c) {
        EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
        const bool right = titles[c] == "Valor Nominal" || titles[c] == "Taxa Cartório" ||
                           titles[c] == "Valor Pago" || titles[c] == "Valor do Boleto";
        const int alignment = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        EXPECT_EQ((alignment & Qt::AlignRight) != 0, right) << titles[c].toStdString();
    }
    // Situations in their colours: liquidado green, agendado olive, rejeitado red.
    auto situation = [&](int row) { return model->index(row, 1); };
    auto color = [&](const QModelIndex& index) {
        return model->data(index, Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(model->data(situation(0), Qt::DisplayRole).toString(), "Liquidado");
    EXPECT_EQ(color(situation(0)), QColor(0, 128, 0));
    EXPECT_EQ(model->data(situation(3), Qt::DisplayRole).toString(), "Agendado");
    EXPECT_EQ(color(situation(3)), QColor(128, 128, 0));
    EXPECT_EQ(model->data(situation(4), Qt::DisplayRole).toString(), "Rejeitado");
    EXPECT_EQ(color(situation(4)), QColor(255, 0, 0));
    EXPECT_FALSE(color(model->index(0, 0)).isValid());
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(), "0002");

    // The error grid sits under its caption bar, below a splitter; choosing the rejected
    // line shows its two occurrences.
    auto* splitter = Widget<QSplitter>("splOcorrencias");
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(1)->objectName(), "panOcorrencias");
    EXPECT_EQ(Widget<QLabel>("lblOcorrencias")->text(), "Ocorrências do Arquivo");
    grid->selectRow(4);
    QApplication::processEvents();
    EXPECT_EQ(form->cdsRetorno.FieldByName("CDLINHA").AsString(), "0000000006");
    auto* errors = view->Binder().ModelOf(form->dbgErro);
    errors->Flush();
    EXPECT_EQ(errors->rowCount(), 2);

    // The picture of the screen for the docs, standing on the line the server knows nothing of.
    grid->selectRow(7);
    QApplication::processEvents();
    model->Flush();
    errors->Flush();
    const QImage shot = view->Window()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const std::filesystem::path docs = RETORNO_DOCS_DIR;
    std::filesystem::create_directories(docs);
    ASSERT_TRUE(shot.save(QString::fromStdString((docs / "importa-cnab.png").string())));
}

// While a larger file reads and the server validates it, the veil is up and takes the
// operator's input (a click on cancel would close the form under the reader), the gauge
// rises and the window's loop keeps turning; afterwards the veil is gone and the operator's
// keys work again (Esc closes the form).
TEST_F(ImportView, StaysResponsiveBehindTheVeilWhileAFileReadsAndValidates) {
    Open();
    const std::string path = dir.File("CN150325.RET").string();
    cnabgen::WriteFile(path, cnabgen::ItauFile(20000));
    auto* veil = view->Content()->findChild<QWidget*>("busyOverlay");
    ASSERT_NE(veil, nullptr);
    auto* cancel = Widget<QToolButton>("sbtCancel");
    std::vector<int> gauge;
    bool veilDownWhileReading = false;
    QObject::connect(
        Widget<QProgressBar>("gauStatus"), &QProgressBar::valueChanged, veil, [&](int value) {
            if (gauge.empty()) {
                // A click on the cancel button while the file reads.
                const QPointF at = QPointF(cancel->rect().center());
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(
                        cancel, new QMouseEvent(type, at, cancel->mapToGlobal(at), Qt::LeftButton,
                                                Qt::LeftButton, {}));
            }
            gauge.push_back(value);
            veilDownWhileReading |= !veil->isVisible();
        });
    // A turn of the loop while the server is working on the validation.
    const int validations = server->Calls("ValidaArqCNAB");
    int turnsWhileValidating = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (veil->isVisible() && server->Calls("ValidaArqCNAB") > validations)
            ++turnsWhileValidating;
    });
    turns.start(0);
    ReadItauFile(path);
    turns.stop();

    EXPECT_FALSE(veil->isVisible());
    EXPECT_FALSE(veilDownWhileReading);
    ASSERT_GE(gauge.size(), 50u);
    // Rising: no value is followed by one as low.
    EXPECT_EQ(std::adjacent_find(gauge.begin(), gauge.end(), std::greater_equal<>()), gauge.end());
    EXPECT_EQ(gauge.back(), 100);
    EXPECT_GT(turnsWhileValidating, 0);
    EXPECT_EQ(server->Calls("ValidaArqCNAB"), validations + 1);
    ASSERT_TRUE(Cli_rec00202::boIdCriado);
    EXPECT_TRUE(view->Window()->isVisible());
    EXPECT_TRUE(Widget<QToolButton>("sbtConfirma")->isEnabled());
    EXPECT_EQ(form->ActiveControl(), &form->dbgBoleto);

    QTest::keyClick(Widget<QTableView>("dbgBoleto"), Qt::Key_Escape);
    EXPECT_FALSE(Cli_rec00202::boIdCriado);
}

// The confirmation imports behind the veil while the window's loop keeps turning; the
// report comes once the veil is gone, and answering it closes the form.
TEST_F(ImportView, KeepsTurningBehindTheVeilWhileTheImportIsConfirmed) {
    Open();
    const std::string path = dir.File("CN160325.RET").string();
    cnabgen::WriteFile(path, cnabgen::ItauFile(20000));
    ReadItauFile(path);
    auto* confirm = Widget<QToolButton>("sbtConfirma");
    ASSERT_TRUE(confirm->isEnabled());
    QPointer<QWidget> veil = view->Content()->findChild<QWidget*>("busyOverlay");
    ASSERT_NE(veil, nullptr);
    const int imports = server->Calls("ImportaCNAB");
    int turnsWhileImporting = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (veil && veil->isVisible() && server->Calls("ImportaCNAB") > imports)
            ++turnsWhileImporting;
    });
    turns.start(0);
    bool veilUpAtReport = true;
    {
        testsupport::ModalAnswer answer([&](QWidget* dialog) {
            veilUpAtReport = veil && veil->isVisible();
            qobject_cast<QDialog*>(dialog)->accept();
        });
        QTest::mouseClick(confirm, Qt::LeftButton);
    }
    turns.stop();

    EXPECT_GT(turnsWhileImporting, 0);
    EXPECT_FALSE(veilUpAtReport);
    EXPECT_EQ(server->Calls("ImportaCNAB"), imports + 1);
    EXPECT_FALSE(Cli_rec00202::boIdCriado);
}

TEST_F(ImportView, FileButtonOpensTheDialogWithTheThreeFilters) {
    Open();
    // The dialog is modal: read it as it comes up, then cancel it.
    QStringList filters;
    QString title;
    {
        testsupport::ModalAnswer answer([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters();
            title = dialog->windowTitle();
            dialog->reject();
        });
        Widget<QToolButton>("btnArquivo")->click();
    }
    EXPECT_EQ(title, "Abrir");
    EXPECT_EQ(filters, (QStringList{"Arquivos Retorno (*.ret)", "Arquivos Texto (*.txt)",
                                    "Todos os Arquivos (*.*)"}));
    EXPECT_EQ(form->ActiveControl(), &form->medArquivo);
    view->Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->Window()));
    EXPECT_TRUE(Widget<QLineEdit>("medArquivo")->hasFocus());
}

TEST_F(ImportView, IncludeShowsTheFormModallyAndEscClosesIt) {
    // What the operator finds once the dialog is up; then Esc, with nothing read.
    QString title, company;
    bool progressHidden = false, bankFocused = false;
    testsupport::ModalAnswer answer([&](QWidget* dialog) {
        title = dialog->windowTitle();
        company = dialog->findChild<QLineEdit*>("medCdEmpresa")->text();
        progressHidden = dialog->findChild<QFrame*>("panProgresso")->isHidden();
        auto* banco = dialog->findChild<QLineEdit*>("medCdBanco");
        if (QTest::qWaitForWindowActive(dialog)) bankFocused = banco->hasFocus();
        QTest::keyClick(banco, Qt::Key_Escape);
    });
    Cli_rec00202::CriaImportaCNAB("01", "Empresa Demonstração Ltda", "");
    EXPECT_EQ(title, "Importar Retorno CNAB");
    EXPECT_EQ(company, "01");
    EXPECT_TRUE(progressHidden);
    EXPECT_TRUE(bankFocused);
    EXPECT_FALSE(Cli_rec00202::boIdCriado);
}

}  // namespace
}  // namespace importflow

int main(int argc, char** argv) {
    // Widgets without a display, also when the test list is read at build time.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
