#include "host/login_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "services/util/consiste.h"

namespace host {
namespace {

// Editable, because a code can be typed before a login has filled the list. NoInsert keeps typed
// text from becoming an item, so the list holds just the codes the session offers.
QComboBox* CodeCombo(const char* name, int width) {
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(width);
    return combo;
}

}  // namespace

LoginDialog::LoginDialog(ConnectionOptions options, QWidget* parent)
    : QDialog(parent), options_(std::move(options)) {
    setObjectName("loginDialog");
    setWindowTitle("Acesso ao sistema");

    serverEdit_ = new QLineEdit;
    serverEdit_->setObjectName("serverEdit");
    serverEdit_->setPlaceholderText("máquina:porta");
    operatorEdit_ = new QLineEdit;
    operatorEdit_->setObjectName("operatorEdit");
    operatorEdit_->setMaxLength(12);
    passwordEdit_ = new QLineEdit;
    passwordEdit_->setObjectName("passwordEdit");
    passwordEdit_->setEchoMode(QLineEdit::Password);
    companyCombo_ = CodeCombo("companyCombo", 2);
    branchCombo_ = CodeCombo("branchCombo", 4);

    auto* form = new QFormLayout;
    form->addRow("&Servidor:", serverEdit_);
    form->addRow("&Operador:", operatorEdit_);
    form->addRow("S&enha:", passwordEdit_);
    form->addRow("E&mpresa:", companyCombo_);
    form->addRow("&Filial:", branchCombo_);

    messageLabel_ = new QLabel;
    messageLabel_->setObjectName("messageLabel");
    messageLabel_->setWordWrap(true);
    messageLabel_->setStyleSheet("color: #b00000;");
    messageLabel_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("&Entrar");
    buttons->button(QDialogButtonBox::Cancel)->setText("&Cancelar");
    connect(buttons, &QDialogButtonBox::accepted, this, &LoginDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LoginDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(messageLabel_);
    layout->addWidget(buttons);

    // Another server or operator needs a new session; the password is asked again.
    connect(serverEdit_, &QLineEdit::textEdited, this, [this] { ForgetSession(); });
    connect(operatorEdit_, &QLineEdit::textEdited, this, [this] { ForgetSession(); });
    connect(passwordEdit_, &QLineEdit::textEdited, this, [this] {
        // Before a login there is nothing to forget; with a session open, typing a password asks
        // for a new login.
        if (auth_.Ok) ForgetSession();
    });
    connect(companyCombo_, &QComboBox::currentTextChanged, this, [this] {
        // Without a session there is no context to take branches from, so typing a company before
        // the login leaves the branch list alone.
        if (auth_.Ok) OfferBranches();
    });
}

// setText does not emit textEdited, so filling in the server or the operator from code does not
// pass through ForgetSession.
void LoginDialog::SetServer(const QString& address) {
    serverEdit_->setText(address);
}
void LoginDialog::SetOperator(const QString& code) {
    operatorEdit_->setText(code);
}
void LoginDialog::SetCompany(const QString& code) {
    // Unlike the line edits' setters, this emits currentTextChanged, so with a session open it
    // also refills the branches.
    companyCombo_->setEditText(code);
}
void LoginDialog::SetBranch(const QString& code) {
    branchCombo_->setEditText(code);
}

void LoginDialog::KeepIdentity() {
    serverEdit_->setReadOnly(true);
    operatorEdit_->setReadOnly(true);
}

QString LoginDialog::Message() const {
    // Tests isHidden rather than isVisible: a label inside a dialog not yet shown is not visible,
    // even after show() was called on it.
    return messageLabel_->isHidden() ? QString() : messageLabel_->text();
}

void LoginDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!messageLabel_->isHidden()) return;  // a refusal already chose the field
    for (QLineEdit* edit : {serverEdit_, operatorEdit_, passwordEdit_}) {
        if (edit->text().isEmpty()) {
            edit->setFocus();
            return;
        }
    }
    companyCombo_->setFocus();
}

void LoginDialog::ForgetSession() {
    LogOut(auth_, options_);
    auth_ = AuthOutcome{};
    workplace_ = Workplace{};
}

// Replaces QDialog's slot, so the Ok button lands here. The early returns keep the dialog open
// with the reason shown; the base accept at the end is what closes it.
void LoginDialog::accept() {
    messageLabel_->hide();
    if (!auth_.Ok) {
        Credentials credentials{serverEdit_->text().toStdString(),
                                operatorEdit_->text().toStdString(),
                                passwordEdit_->text().toStdString()};
        // Authenticate runs on this thread and the window does not respond until it returns.
        // Override cursors stack, so this one is restored before the result is looked at.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        AuthOutcome auth = Authenticate(credentials, options_);
        QApplication::restoreOverrideCursor();
        // Cleared after a refusal as well as a success, so a new attempt needs the password typed
        // again. clear() does not emit textEdited.
        passwordEdit_->clear();
        if (!auth.Ok) {
            ShowRefusal(auth.Field, auth.Message);
            return;
        }
        UseSession(std::move(auth));
    }
    workplace_ = ChooseWorkplace(auth_.Context, companyCombo_->currentText().toStdString(),
                                 branchCombo_->currentText().toStdString());
    if (!workplace_.Ok) {
        // auth_ is kept here: correcting the code and pressing Ok again skips the login above.
        ShowRefusal(workplace_.Field, workplace_.Message);
        return;
    }
    QDialog::accept();
}

void LoginDialog::reject() {
    ForgetSession();
    QDialog::reject();
}

void LoginDialog::UseSession(AuthOutcome auth) {
    auth_ = std::move(auth);
    // The password stays wiped: a session exists now.
    passwordEdit_->setPlaceholderText("(sessão aberta)");
    // Must follow the assignment to auth_, from which both lists are filled.
    OfferCompanies();
}

void LoginDialog::OfferCompanies() {
    const QString typed = companyCombo_->currentText();
    // Clearing and refilling change the edit text, and each change would run OfferBranches for a
    // company nobody chose. With signals blocked, the branches are refreshed once, at the end.
    QSignalBlocker block(companyCombo_);
    companyCombo_->clear();
    for (const auto& code : auth_.Context.Companies)
        companyCombo_->addItem(QString::fromStdString(code));
    // The first item added to an empty combo becomes current, so the typed text is put back. A
    // blank answer stays blank instead of turning into the first company.
    companyCombo_->setEditText(typed);
    OfferBranches();
}

void LoginDialog::OfferBranches() {
    const QString typed = branchCombo_->currentText();
    std::string company = svc::Consiste::AllTrim(companyCombo_->currentText().toStdString());
    // Completes the code as ChooseWorkplace does, so typing "1" already lists the branches of
    // "01". BranchesOf compares exact codes and would find none for "1".
    if (!company.empty()) company = svc::Consiste::Ajusta(company, 2);
    branchCombo_->clear();
    for (const auto& code : BranchesOf(auth_.Context, company))
        branchCombo_->addItem(QString::fromStdString(code));
    branchCombo_->setEditText(typed);
}

// Also usable before the dialog is shown: showEvent sees the label is not hidden and leaves the
// focus where this put it.
void LoginDialog::ShowRefusal(LoginField field, const std::string& message) {
    messageLabel_->setText(QString::fromStdString(message));
    messageLabel_->show();
    QWidget* target = nullptr;
    switch (field) {
        case LoginField::Server:
            target = serverEdit_;
            break;
        case LoginField::Operator:
            target = operatorEdit_;
            break;
        case LoginField::Password:
            target = passwordEdit_;
            break;
        case LoginField::Company:
            target = companyCombo_;
            break;
        case LoginField::Branch:
            target = branchCombo_;
            break;
        // The refusal concerns no single answer, so the focus stays where it is.
        case LoginField::None:
            break;
    }
    if (target) target->setFocus();
}

}  // namespace host
