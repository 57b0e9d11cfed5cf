/*
 * Builds three modal dialogs in code and runs each to its end inside one call. The search works on
 * a live TDataSetModel over the caller's table, while the list picker copies the records into a
 * QStandardItemModel and keeps their keys beside it. Each dialog is a local object that owns its
 * widgets and models, so they go when the function returns. The caller's table position or key
 * list changes only after the operator accepts.
 */
#include "services/qt/pick_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "services/forms/list_text.h"
#include "services/qt/dataset_model.h"
#include "services/qt/qt_convert.h"
#include "services/qt/view_parts.h"

namespace svc::ui {

namespace {

QTableView* NewTable(QWidget* parent, const char* name) {
    QTableView* view = parts::RowTable(parent);
    view->setObjectName(name);
    return view;
}

// The dialog's exec() returns Accepted or Rejected through these two connections; both callers
// test for that value before they write any result.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("Cancelar");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

bool RunProcura(QWidget* parent, TClientDataSet& table, const QString& title) {
    QDialog dialog(parent);
    dialog.setObjectName("dlgProcura");
    dialog.setWindowTitle(title.isEmpty() ? QString("Procurar") : "Procurar - " + title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new QComboBox(&dialog);
    field->setObjectName("cbbCampo");
    auto* text = new QLineEdit(&dialog);
    text->setObjectName("edtProcura");
    auto* view = NewTable(&dialog, "grdProcura");
    // Being a child of the dialog, the model is gone before the caller uses the table again.
    auto* model = new TDataSetModel(&table, nullptr, &dialog);
    view->setModel(model);
    // The count before each addItem is the index of the column being added: for the third column
    // it is 2. Combo index and model column therefore stay equal, which the search below relies
    // on.
    for (const TColumn& c : model->Columns())
        field->addItem(
            model->headerData(field->count(), Qt::Horizontal, Qt::DisplayRole).toString(),
            Q(c.FieldName));
    layout->addWidget(new QLabel("Procurar por:", &dialog));
    layout->addWidget(field);
    layout->addWidget(text);
    layout->addWidget(view, 1);
    layout->addWidget(OkCancel(&dialog));
    if (int row = model->CurrentRow(); row >= 0) view->selectRow(row);

    // Scans from the top and stops at the first match; without one, the selection stays where it
    // was. The pointers are captured by value and stay valid because the dialog owns the objects.
    auto search = [=] {
        QString wanted = text->text();
        // An empty combo box reports -1, which becomes column 0.
        int column = std::max(0, field->currentIndex());
        // Every text starts with the empty string, so without this return clearing the field would
        // jump to the first row.
        if (wanted.isEmpty()) return;
        for (int row = 0; row < model->rowCount(); ++row) {
            QString cell = model->data(model->index(row, column), Qt::DisplayRole).toString();
            // Matches the start of the displayed text: "ma" finds "Maria" but not "Ana Maria".
            if (cell.startsWith(wanted, Qt::CaseInsensitive)) {
                view->selectRow(row);
                view->scrollTo(model->index(row, column));
                return;
            }
        }
    };
    QObject::connect(text, &QLineEdit::textChanged, &dialog, search);
    // Choosing another field repeats the search with the text already typed. The overload is named
    // because some Qt versions have two signals of this name.
    QObject::connect(field, qOverload<int>(&QComboBox::currentIndexChanged), &dialog, search);
    QObject::connect(view, &QTableView::doubleClicked, &dialog, &QDialog::accept);
    text->setFocus();
    if (dialog.exec() != QDialog::Accepted) return false;
    QModelIndex current = view->selectionModel()->currentIndex();
    // The model applies table changes with a delay, so its row may lie past the end of a table
    // that has shrunk meanwhile.
    if (!current.isValid() || current.row() >= table.RecordCount()) return false;
    // Model rows count from 0 and record numbers from 1: row 4 is record 5.
    table.SetRecNo(current.row() + 1);
    return true;
}

// On OK the key list is rebuilt from the checked rows alone, so an entry key that matches no
// record drops out. Records sharing a key are ticked together on entry, and each ticked row adds
// its key again.
bool RunListPicker(QWidget* parent, TClientDataSet& table, const std::string& keyField,
                   const QString& title, std::vector<std::string>& keys) {
    QDialog dialog(parent);
    dialog.setObjectName("dlgPesquisaLista");
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = NewTable(&dialog, "grdPesquisa");
    auto* model = new QStandardItemModel(&dialog);
    std::vector<TField*> fields;
    QStringList titles;
    for (int i = 0; i < table.FieldCount(); ++i) {
        TField& f = table.Fields(i);
        if (!f.Visible) continue;
        fields.push_back(&f);
        titles << Q(f.DisplayLabel.empty() ? f.FieldName() : f.DisplayLabel);
    }
    model->setHorizontalHeaderLabels(titles);
    // Looked up apart from the visible fields, so the key may be a field the list does not show.
    TField& key = table.FieldByName(keyField);
    std::vector<std::string> rowKeys;
    for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
        table.PeekRecord(recNo, [&] {
            // This converted form is what gets compared with the incoming keys and what is
            // returned, not the raw field text.
            std::string k = ListKeyOf(key.AsString());
            QList<QStandardItem*> items;
            for (TField* f : fields) {
                auto* item = new QStandardItem(Q(f->DisplayText()));
                item->setEditable(false);
                items << item;
            }
            // With no visible field there would be no item to carry the check box, so the key
            // itself is shown.
            if (items.isEmpty()) items << new QStandardItem(Q(k));
            items[0]->setCheckable(IsListKey(k));
            items[0]->setEnabled(IsListKey(k));
            bool picked = std::find(keys.begin(), keys.end(), k) != keys.end();
            items[0]->setCheckState(picked && IsListKey(k) ? Qt::Checked : Qt::Unchecked);
            model->appendRow(items);
            // Grows in step with the model, so rowKeys[r] is the key of model row r.
            rowKeys.push_back(std::move(k));
        });
    }
    view->setModel(model);
    // Rows that are not checkable are skipped; once checked, their keys would be collected after
    // OK.
    auto setAll = [model](Qt::CheckState state) {
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->item(r, 0)->isCheckable()) model->item(r, 0)->setCheckState(state);
    };
    auto* all = new QPushButton("Marcar todos", &dialog);
    all->setObjectName("btnMarcarTodos");
    auto* none = new QPushButton("Desmarcar todos", &dialog);
    none->setObjectName("btnDesmarcarTodos");
    QObject::connect(all, &QPushButton::clicked, &dialog, [=] { setAll(Qt::Checked); });
    QObject::connect(none, &QPushButton::clicked, &dialog, [=] { setAll(Qt::Unchecked); });
    layout->addWidget(view, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(OkCancel(&dialog));
    // Cancelling leaves before the clear, so the caller keeps the keys it passed in.
    if (dialog.exec() != QDialog::Accepted) return false;
    keys.clear();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->item(r, 0)->checkState() == Qt::Checked) keys.push_back(rowKeys[r]);
    return true;
}

void ShowHelpPage(QWidget* parent, const QString& title, const QString& path) {
    QDialog dialog(parent);
    dialog.setObjectName("dlgAjuda");
    dialog.setWindowTitle("Ajuda - " + title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QTextBrowser(&dialog);
    text->setObjectName("txtAjuda");
    text->setSource(QUrl::fromLocalFile(path));
    layout->addWidget(text);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    close->button(QDialogButtonBox::Close)->setText("Fechar");
    // The Close button has the reject role, so a click arrives as rejected and not as accepted.
    QObject::connect(close, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(close);
    dialog.resize(560, 420);
    dialog.exec();
}

}  // namespace svc::ui
