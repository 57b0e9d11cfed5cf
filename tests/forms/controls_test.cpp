/*
 * Checks the form controls on two small forms: radio groups, edits, combos, pages, date and number
 * edits, a gauge, and an edit and a grid bound to a table. The tests keep apart what code does
 * through setters and what the operator does through the form's Operator calls, since the two
 * differ in which events fire and in how a refused change is reported. TViewed supplies a form
 * together with its view, while the simpler tests use a bare form or attach a view by hand. Where
 * events matter, handlers append to one list, so a single comparison shows both which of them ran
 * and in what order.
 */
#include <gtest/gtest.h>

#include "services/data/dataset.h"
#include "services/forms/date_edit.h"
#include "services/forms/db_controls.h"
#include "services/forms/number_edit.h"
#include "services/forms/pages.h"
#include "services/util/datetime.h"
#include "tests/forms/test_form.h"

namespace svc {
namespace {

using Strings = std::vector<std::string>;
using testing::TViewed;

// Counts what the view hears.
class CountingView : public TScriptedView {
  public:
    using TScriptedView::TScriptedView;
    // Does not pass the call on to the base view. A name seen for the first time starts at zero
    // through operator[].
    void ControlChanged(TComponent& c) override { ++changes[c.Name()]; }
    std::map<std::string, int> changes;
};

// Members are constructed in the order they are declared, so each group box, page control and tab
// sheet must stand before the controls that take it as parent. Moving a child above its parent
// would hand it an object that is not yet built.
class ControlsForm : public TForm {
  public:
    ControlsForm() : TForm("frmControles") {}
    TGroupBox grpOper{*this, "grpOper"};
    TRadioButton rbtTodos{*this, "rbtTodos", &grpOper, "Todos"};
    TRadioButton rbtLista{*this, "rbtLista", &grpOper, "Lista"};
    TGroupBox grpClie{*this, "grpClie"};
    TRadioButton rbtTCliente{*this, "rbtTCliente", &grpClie, "Todos"};
    TComboBox cbbTpRemessa{*this, "cbbTpRemessa"};
    TMaskEdit medCdBanco{*this, "medCdBanco"};
    TPageControl pgcPadrao{*this, "pgcPadrao"};
    TTabSheet tshFolhaDados{*this, "tshFolhaDados", pgcPadrao, "Retorno"};
    TEdit edtLista{*this, "edtLista", &tshFolhaDados};
    TTabSheet tshFormulario{*this, "tshFormulario", pgcPadrao};
    TDateEditPlus depDtIniVen{*this, "depDtIniVen"};
    TNumberEdit nedVrLiqIni{*this, "nedVrLiqIni"};
    TGauge gauStatus{*this, "gauStatus"};
};

TEST(Controls, RadioButtonsOfAContainerExcludeEachOtherAndClickWhenChecked) {
    ControlsForm f;
    Strings clicks;
    for (auto* r : {&f.rbtTodos, &f.rbtLista, &f.rbtTCliente})
        r->OnClick = [&](TControl& c) { clicks.push_back(c.Name()); };
    f.rbtTodos.SetChecked(true);
    f.rbtTCliente.SetChecked(true);  // another group: both stay checked
    f.rbtLista.SetChecked(true);
    EXPECT_FALSE(f.rbtTodos.Checked());
    EXPECT_TRUE(f.rbtLista.Checked());
    EXPECT_TRUE(f.rbtTCliente.Checked());
    f.rbtLista.SetChecked(true);   // no change, no click
    f.rbtLista.SetChecked(false);  // unchecking does not click
    // Checking rbtLista also unchecked rbtTodos, yet that adds no entry: a click is reported only
    // by the button that becomes checked.
    EXPECT_EQ(clicks, (Strings{"rbtTodos", "rbtTCliente", "rbtLista"}));
}

TEST(Controls, EditsAndCombosFromCodeAndFromTheOperator) {
    TViewed<ControlsForm> t;
    auto& f = t.form;
    Strings changes;
    f.medCdBanco.OnChange = [&](TCustomEdit& e) { changes.push_back("edit " + e.Text()); };
    f.cbbTpRemessa.OnChange = [&](TComboBox& c) { changes.push_back("combo " + c.Text()); };
    // The limit cuts what the operator types: "23799" is kept as "237" and raises one change event
    // with the shortened text.
    f.medCdBanco.SetMaxLength(3);
    f.medCdBanco.SetText("1");
    f.medCdBanco.SetText("1");  // same text: no change event
    f.OperatorText(f.medCdBanco, "23799");
    EXPECT_EQ(f.medCdBanco.Text(), "237");
    f.medCdBanco.SetReadOnly(true);
    // Read-only refuses the operator's text silently: the old text stays and no event is raised.
    f.OperatorText(f.medCdBanco, "001");
    EXPECT_EQ(f.medCdBanco.Text(), "237");

    f.cbbTpRemessa.SetItems({"Cobrança", "Desconto"});
    EXPECT_EQ(f.cbbTpRemessa.ItemIndex(), -1);
    EXPECT_EQ(f.cbbTpRemessa.Text(), "");
    f.cbbTpRemessa.SetItemIndex(0);  // from code: no event
    EXPECT_EQ(f.cbbTpRemessa.Text(), "Cobrança");
    f.OperatorSelect(f.cbbTpRemessa, 1);
    f.cbbTpRemessa.SetText("Outro");  // not an item of a list combo
    EXPECT_EQ(f.cbbTpRemessa.ItemIndex(), -1);
    EXPECT_EQ(f.cbbTpRemessa.Text(), "");
    f.cbbTpRemessa.SetEnabled(false);
    // A disabled combo ignores the operator, so the index stays at -1 from the SetText before it.
    f.OperatorSelect(f.cbbTpRemessa, 0);
    EXPECT_EQ(f.cbbTpRemessa.ItemIndex(), -1);
    // An edit reports changes made by code as well as by the operator, while the combo reports
    // only the operator's selection. The repeated "1", the read-only edit and the disabled combo
    // leave no entry.
    EXPECT_EQ(changes, (Strings{"edit 1", "edit 237", "combo Desconto"}));
}

TEST(Controls, PagesChangeFromCodeQuietlyAndFromTheOperatorWithEvents) {
    TViewed<ControlsForm> t;
    auto& f = t.form;
    Strings events;
    // The handler decides through allow whether the page may change. It grants the change only
    // while tshFormulario is enabled.
    f.pgcPadrao.OnChanging = [&](TPageControl&, bool& allow) {
        events.push_back("changing");
        allow = f.tshFormulario.Enabled();
    };
    f.pgcPadrao.OnChange = [&](TPageControl&) { events.push_back("change"); };
    f.edtLista.OnExit = [&](TWinControl&) { events.push_back("exit edtLista"); };
    EXPECT_EQ(f.pgcPadrao.ActivePage(), &f.tshFolhaDados);
    // The focus is placed on the page that is about to be hidden, so that the page change has to
    // move it.
    f.edtLista.SetFocus();
    f.tshFormulario.SetEnabled(false);
    f.OperatorPage(f.pgcPadrao, f.tshFormulario);  // a disabled page is not chosen
    EXPECT_EQ(f.pgcPadrao.ActivePage(), &f.tshFolhaDados);
    f.tshFormulario.SetEnabled(true);
    f.OperatorPage(f.pgcPadrao, f.tshFormulario);
    EXPECT_EQ(f.pgcPadrao.ActivePage(), &f.tshFormulario);
    // The focused control's page went away: the focus left it for the page control.
    EXPECT_EQ(f.ActiveControl(), &f.pgcPadrao);
    EXPECT_FALSE(f.edtLista.IsShowingInTree());
    // Going back from code raises neither changing nor change, so the list below holds the events
    // of a single page change.
    f.pgcPadrao.SetActivePage(&f.tshFolhaDados);
    // Permission is asked before the focus leaves, and the change is reported last. One "changing"
    // for two attempts shows that the disabled page was refused before the handler was asked.
    EXPECT_EQ(events, (Strings{"changing", "exit edtLista", "change"}));
}

TEST(Controls, DateEditReadsDatesAndMarksValidOnesBlue) {
    ControlsForm f;
    auto& d = f.depDtIniVen;
    // Day and month may have one digit, and a two-digit year is completed: 24 gives 2024 and 99
    // gives 1999. Impossible days are refused, such as 29 February in 2023, which is no leap year,
    // and so are dashes and a trailing time.
    struct Case {
        const char* text;
        bool valid;
        const char* shown;  // SetDate(GetDate()) when valid
    } cases[] = {
        {"15/03/2024", true, "15/03/2024"}, {"1/2/2024", true, "01/02/2024"},
        {"29/02/2023", false, ""},          {"31/04/2024", false, ""},
        {"15/03/24", true, "15/03/2024"},   {"15/03/99", true, "15/03/1999"},
        {"15-03-2024", false, ""},          {"15/03/2024 10:00", false, ""},
    };
    for (const Case& c : cases) {
        d.SetText(c.text);
        EXPECT_EQ(d.IsValidDate(), c.valid) << c.text;
        EXPECT_EQ(d.FontColor(), c.valid ? clBlue : clDefault) << c.text;
        if (c.valid) {
            EXPECT_NO_THROW(d.CheckValidDate());
            // Writing the date back brings the text to its full form, so "1/2/2024" becomes
            // "01/02/2024".
            d.SetDate(d.GetDate());
            EXPECT_EQ(d.Text(), c.shown);
        } else {
            EXPECT_THROW(d.CheckValidDate(), EConvertError) << c.text;
        }
    }
    // A mask holding only blanks and slashes counts as empty. Empty passes CheckValidDate and
    // reads as kZeroDate, so code that requires a date has to test for it separately.
    for (const char* empty : {"", "  /  /    "}) {
        d.SetText(empty);
        EXPECT_TRUE(d.IsEmpty());
        EXPECT_NO_THROW(d.CheckValidDate());
        EXPECT_EQ(d.GetDate(), kZeroDate);
    }
    // 15 March 2024 was a Friday, hence "Sexta".
    d.SetDate(SysUtils::EncodeDate(2024, 3, 15));
    EXPECT_EQ(d.DayName(), "Sexta");
    d.SetDate(kZeroDate);
    EXPECT_EQ(d.Text(), "");
    EXPECT_EQ(d.DayName(), "");
}

TEST(Controls, NumberEditReadsAmountsAndFormatsThemOnExit) {
    TViewed<ControlsForm> t;
    auto& n = t.form.nedVrLiqIni;
    // The comma marks decimals and the dot groups thousands. "12.34" is therefore refused, having
    // two digits after the dot, while "1.234.567,8" reads as 1234567.8. Blanks around the number
    // are accepted.
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1.234,56", true, 1234.56},
        {"1234,56", true, 1234.56},
        {"-5", true, -5},
        {" 7 ", true, 7},
        {"1.234.567,8", true, 1234567.8},
        {"12.34", false, 0},
        {"1,2,3", false, 0},
        {"abc", false, 0},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(TNumberEdit::TryParse(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    // Empty text reads as zero, whereas text that is no number throws, as "abc" does below.
    n.SetText("");
    EXPECT_EQ(n.GetNumber(), 0);
    // The text is rounded to two decimals, so .891 shows as ,89.
    n.SetNumber(1234567.891);
    EXPECT_EQ(n.Text(), "1.234.567,89");
    n.SetText("abc");
    EXPECT_THROW(n.GetNumber(), EConvertError);
    // Formatting happens when the focus leaves, so the edit must first receive it. Moving on to
    // medCdBanco then turns "2500,5" into "2.500,50".
    t.form.OperatorFocus(n);
    t.form.OperatorText(n, "2500,5");
    t.form.OperatorFocus(t.form.medCdBanco);
    EXPECT_EQ(n.Text(), "2.500,50");
}

TEST(Controls, GaugeTellsTheViewOnlyWholePercents) {
    ControlsForm f;
    CountingView view(f);
    f.SetView(&view);
    f.gauStatus.SetRange(0, 100000);
    // Discards whatever the range change reported, so that only progress is counted.
    view.changes.clear();
    for (int i = 0; i < 1000; ++i) f.gauStatus.AddProgress(52);  // a short line each
    EXPECT_EQ(f.gauStatus.Progress(), 52000);
    EXPECT_EQ(f.gauStatus.PercentDone(), 52);
    // 1000 steps of 52 make 52000 of 100000, which is 52 percent. Each step adds only 0.052
    // percent, so the view hears one change for each new whole percent and not one for each step.
    EXPECT_EQ(view.changes["gauStatus"], 52);
    f.SetView(nullptr);
}

// The table's fields are defined before the dataset is created, and the grid and the edit then
// share one data source. Both therefore follow the same current record.
class GridForm : public TForm {
  public:
    GridForm() : TForm("frmGrade") {
        cdsErro.AddField("CDLINHA", FieldType::String, 10, "Linha");
        cdsErro.AddField("DESCRICAO", FieldType::String, 200, "Observação");
        cdsErro.AddField("VRPAGO", FieldType::Float, 0, "Valor Pago").DisplayFormat = "#,##0.00";
        cdsErro.CreateDataSet();
        dtsErro.SetDataSet(&cdsErro);
        dbgErro.DataSource = &dtsErro;
        dbeDescricao.DataSource = &dtsErro;
        dbeDescricao.DataField = "DESCRICAO";
    }
    // Posting leaves the table on the new record, so tests that need the first one call First
    // afterwards.
    void Add(const char* line, const char* text, double paid) {
        cdsErro.Append();
        cdsErro.FieldByName("CDLINHA").SetString(line);
        cdsErro.FieldByName("DESCRICAO").SetString(text);
        cdsErro.FieldByName("VRPAGO").SetFloat(paid);
        cdsErro.Post();
    }
    TClientDataSet cdsErro{"cdsErro"};
    TDataSource dtsErro{"dtsErro"};
    TDBGrid dbgErro{*this, "dbgErro"};
    TDBEdit dbeDescricao{*this, "dbeDescricao"};
};

TEST(Controls, DataAwareEditFollowsTheFieldAndWritesOnlyWhileEditing) {
    TViewed<GridForm> t;
    auto& f = t.form;
    f.Add("0000000001", "Linha em branco", 1);
    f.Add("0000000002", "Data de crédito não é uma data válida", 2);
    EXPECT_EQ(f.dbeDescricao.Text(), "Data de crédito não é uma data válida");
    f.cdsErro.First();
    EXPECT_EQ(f.dbeDescricao.Text(), "Linha em branco");
    f.OperatorText(f.dbeDescricao, "outro");  // browse: refused
    EXPECT_EQ(f.cdsErro.FieldByName("DESCRICAO").AsString(), "Linha em branco");
    // Code gets an exception where the operator's typing was merely ignored: outside editing, a
    // write from code must not go unnoticed.
    EXPECT_THROW(f.dbeDescricao.SetText("outro"), EDatabaseError);
    // Edit puts the table into the state in which the control may write, and Post then keeps the
    // new text.
    f.cdsErro.Edit();
    f.OperatorText(f.dbeDescricao, "Observação nova");
    f.cdsErro.Post();
    EXPECT_EQ(f.cdsErro.FieldByName("DESCRICAO").AsString(), "Observação nova");
}

TEST(Controls, GridColumnsTitlesCellDrawingAndSorting) {
    TViewed<GridForm> t;
    auto& f = t.form;
    f.Add("0000000002", "b", 1234.5);
    f.Add("0000000001", "a", 7);
    auto columns = f.dbgErro.EffectiveColumns();  // no columns given: every visible field
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(f.dbgErro.TitleOf(columns[2]), "Valor Pago");
    // The column was given no alignment. It comes from the field, which is numeric here.
    EXPECT_EQ(columns[2].Alignment, TAlignment::Right);
    // Columns added by hand replace the automatic ones, so index 0 is now VRPAGO and index 1 is
    // CDLINHA. The title clicks below use these positions.
    f.dbgErro.AddColumn("VRPAGO", "", TAlignment::Right);
    f.dbgErro.AddColumn("CDLINHA");
    // The handler receives the cell by reference and can alter it before DrawCell returns it. With
    // 1234.5 in the first record the limit of 1000 is passed and the text turns red.
    f.dbgErro.OnDrawColumnCell = [](const TDBGrid&, TCellDraw& cell) {
        if (cell.Column.FieldName == "VRPAGO" && cell.Field->AsFloat() > 1000)
            cell.FontColor = clRed;
    };
    f.cdsErro.First();
    TCellDraw cell = f.dbgErro.DrawCell(f.dbgErro.Columns[0]);
    EXPECT_EQ(cell.Text, "1.234,50");
    EXPECT_EQ(cell.FontColor, clRed);
    // Sorting needs a sortable grid; a second click reverses.
    f.OperatorTitleClick(f.dbgErro, 1);
    EXPECT_EQ(f.cdsErro.IndexFieldName(), "");
    f.dbgErro.Sortable = true;
    f.OperatorTitleClick(f.dbgErro, 1);
    // Sorting is checked from the top record, so the cursor is moved there explicitly instead of
    // relying on where the sort left it.
    f.cdsErro.First();
    EXPECT_EQ(f.cdsErro.FieldByName("CDLINHA").AsString(), "0000000001");
    f.OperatorTitleClick(f.dbgErro, 1);
    EXPECT_TRUE(f.dbgErro.SortDescending());
    f.cdsErro.First();
    EXPECT_EQ(f.cdsErro.FieldByName("CDLINHA").AsString(), "0000000002");
    // The operator's row choice moves the table.
    f.OperatorRecord(f.dbgErro, 2);
    // The order is still descending, 0000000002 then 0000000001, and rows count from 1, so row 2
    // holds the smaller code.
    EXPECT_EQ(f.cdsErro.FieldByName("CDLINHA").AsString(), "0000000001");
}

}  // namespace
}  // namespace svc
