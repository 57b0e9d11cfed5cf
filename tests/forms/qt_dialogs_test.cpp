// The Qt view's dialogs: message boxes with the asked buttons, the file dialog with its
// filters, the search dialog and the list picker over a table.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "services/forms/controls.h"
#include "services/forms/form.h"
#include "services/qt/qt_form_view.h"
#include "services/qt/widget_builder.h"
#include "tests/support/modal_dialog.h"
#include "tests/support/temp_dir.h"

namespace svc {
namespace {

using Strings = std::vector<std::string>;
using testsupport::ModalAnswer;

// Finds a button by its exact label, so a text with a mnemonic mark, such as "&Sim", would not
// match "Sim". Gives null when no button has the label.
QAbstractButton* ButtonOf(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) return b;
    return nullptr;
}

// Holds a small table with a code and a name for each bank, already filled, for the search dialog
// and the list picker to work on.
class DialogForm : public TForm {
  public:
    DialogForm() : TForm("frmDialogos") {
        SetCaption("Retorno");
        qryBanco.AddField("CDBANCO", FieldType::String, 3, "Código");
        qryBanco.AddField("NMBANCO", FieldType::String, 30, "Nome");
        qryBanco.CreateDataSet();
        // Only the first entry spells out its type, and the others are converted to it. The last
        // code contains a semicolon on purpose, for the list picker's test.
        for (auto [code, name] : {std::pair{"001", "Banco do Brasil"},
                                  {"237", "Bradesco"},
                                  {"341", "Itaú"},
                                  {"A;B", "Chave com separador"}}) {
            qryBanco.Append();
            qryBanco.FieldByName("CDBANCO").SetString(code);
            qryBanco.FieldByName("NMBANCO").SetString(name);
            qryBanco.Post();
        }
        // The last Post left the table on the fourth record. Going back to the first means a
        // search has to move it to succeed.
        qryBanco.First();
    }
    TClientDataSet qryBanco{"qryBanco"};
    TEdit medArquivo{*this, "medArquivo"};
};

// Attaches a view to the form without showing it: the dialogs come up on their own.
class QtDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        view = std::make_unique<ui::TQtFormView>(form, ui::BuildWidgets(form));
        form.SetView(view.get());
    }
    void TearDown() override {
        // The form lets go of the view before it is destroyed.
        form.SetView(nullptr);
        view.reset();
    }
    DialogForm form;
    std::unique_ptr<ui::TQtFormView> view;
};

TEST_F(QtDialogs, MessageBoxesOfferTheAskedButtonsAndGiveThePressedOne) {
    QStringList offered;
    {
        // Set up before MessageDlg is called, since that call blocks until the box is answered. A
        // failed ASSERT inside leaves only this lambda, not the test.
        ModalAnswer answer([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons()) offered << b->text();
            EXPECT_EQ(box->windowTitle(), "Confirmação");
            EXPECT_EQ(box->text(), "Confirma o cancelamento do boleto do retorno?");
            ButtonOf(box, "Cancelar")->click();
        });
        EXPECT_EQ(view->MessageDlg("Confirma o cancelamento do boleto do retorno?",
                                   TMsgDlgType::Confirmation, mbOK | mbCancel, 0),
                  TModalResult::Cancel);
    }
    // The style decides the order of a box's buttons, so they are compared sorted.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"Cancelar", "OK"}));

    {
        ModalAnswer answer(
            [](QWidget* w) { ButtonOf(qobject_cast<QMessageBox*>(w), "Sim")->click(); });
        EXPECT_EQ(view->MessageDlg("Confirma geração?", TMsgDlgType::Confirmation, mbYes | mbNo, 0),
                  TModalResult::Yes);
    }
    // Closed without a button: the dialog's cancelling answer.
    ModalAnswer answer([](QWidget* w) { w->close(); });
    EXPECT_EQ(view->MessageDlg("Confirma geração?", TMsgDlgType::Confirmation, mbYes | mbNo, 0),
              TModalResult::No);
}

TEST_F(QtDialogs, TheFileDialogHasTheTitleAndFiltersInOrder) {
    testsupport::TempDir dir("qt-dialogs");
    std::ofstream(dir.File("CB150301.ret")) << "0";
    const QString file = QString::fromStdString(dir.File("CB150301.ret").string());
    QStringList filters;
    QString title;
    ModalAnswer answer([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // Copied out while the dialog exists, to be compared after PickFile has returned.
        filters = dialog->nameFilters();
        title = dialog->windowTitle();
        // The operator types the name into the dialog once it has the focus, as it soon
        // has on a busy machine (selectFile() leaves a focused name edit as it is).
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // This is the object name inside Qt's own file dialog. A native system dialog would have
        // no such child.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(file);
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    TOpenDialogSpec spec{"Abrir",
                         {{"Arquivos Retorno (*.ret)", "*.ret"},
                          {"Arquivos Texto (*.txt)", "*.txt"},
                          {"Todos os Arquivos (*.*)", "*.*"}},
                         dir.Path().string(),
                         {}};
    auto picked = view->PickFile(spec);
    EXPECT_EQ(title, "Abrir");
    EXPECT_EQ(filters, (QStringList{"Arquivos Retorno (*.ret)", "Arquivos Texto (*.txt)",
                                    "Todos os Arquivos (*.*)"}));
    ASSERT_TRUE(picked.has_value());
    // Compared as paths, so the way the separators are written does not matter.
    EXPECT_EQ(std::filesystem::path(*picked), dir.File("CB150301.ret"));
}

TEST_F(QtDialogs, SearchFindsByTheChosenFieldAndLeavesTheTableOnThePick) {
    {
        ModalAnswer answer([](QWidget* w) {
            w->findChild<QComboBox*>("cbbCampo")->setCurrentIndex(1);  // by name
            // Typed in lower case and only in part, yet it must find the record with code 237.
            QTest::keyClicks(w->findChild<QLineEdit*>("edtProcura"), "brad");
            static_cast<QDialog*>(w)->accept();
        });
        EXPECT_TRUE(view->Procura(form.qryBanco, "Banco"));
    }
    // The pick is given back through the table's position and not as a value, so the caller reads
    // the fields it needs.
    EXPECT_EQ(form.qryBanco.FieldByName("CDBANCO").AsString(), "237");
    ModalAnswer answer([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(view->Procura(form.qryBanco, "Banco"));
    // Cancelling returns false and leaves the table on the record of the earlier pick.
    EXPECT_EQ(form.qryBanco.FieldByName("CDBANCO").AsString(), "237");
}

TEST_F(QtDialogs, ListPickerStartsWithTheChoiceAndGivesTheNewOneInTableOrder) {
    std::vector<Qt::CheckState> started;
    // Starts as true, so the false expected below can only come from the lambda having run.
    bool separatorPickable = true;
    ModalAnswer answer([&](QWidget* w) {
        // The picker keeps its ticks in column 0 of a standard item model, with one row for each
        // record in table order.
        auto* model =
            qobject_cast<QStandardItemModel*>(w->findChild<QTableView*>("grdPesquisa")->model());
        for (int r = 0; r < model->rowCount(); ++r)
            started.push_back(model->item(r, 0)->checkState());
        separatorPickable = model->item(3, 0)->isCheckable();
        // Ticks code 001 and leaves the tick on 341, so two keys must come back.
        model->item(0, 0)->setCheckState(Qt::Checked);
        static_cast<QDialog*>(w)->accept();
    });
    // Goes in as the present choice and comes out as the new one. Code 341 is the third record, so
    // row 2 starts ticked.
    std::vector<std::string> keys{"341"};
    EXPECT_TRUE(view->PesquisaLista(form.qryBanco, "CDBANCO", "Banco", keys));
    EXPECT_EQ(started, (std::vector<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked, Qt::Checked,
                                                    Qt::Unchecked}));
    EXPECT_FALSE(separatorPickable);  // its key could not travel in a list text
    // 001 comes first although it was ticked last: the order is that of the table, not of the
    // ticking.
    EXPECT_EQ(keys, (Strings{"001", "341"}));
}

}  // namespace
}  // namespace svc

int main(int argc, char** argv) {
    // Falls back to Qt's offscreen platform, so the dialogs open without a display. A platform
    // already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
