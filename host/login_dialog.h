// The login dialog: server address, operator, password, company and branch. Accepting
// it logs in; a refusal stays in the dialog with its reason and the field to correct.
#pragma once

#include <QDialog>

#include "host/login_flow.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace host {

class LoginDialog : public QDialog {
    Q_OBJECT
  public:
    explicit LoginDialog(ConnectionOptions options, QWidget* parent = nullptr);

    void SetServer(const QString& address);
    void SetOperator(const QString& code);
    void SetCompany(const QString& code);
    void SetBranch(const QString& code);
    // Logging in again: the server and operator stay those of the running session.
    void KeepIdentity();

    // After the dialog was accepted: the session and where it works.
    const AuthOutcome& Auth() const { return auth_; }
    const Workplace& Chosen() const { return workplace_; }
    // The reason of the last refusal, empty when none.
    QString Message() const;
    // Shows a refusal and puts the focus on the field to correct.
    void ShowRefusal(LoginField field, const std::string& message);

  public slots:
    void accept() override;
    // A session opened for a dialog given up ends on the server.
    void reject() override;

  protected:
    // The cursor starts in the first answer still missing.
    void showEvent(QShowEvent* event) override;

  private:
    void ForgetSession();
    void OfferCompanies();
    void OfferBranches();
    void UseSession(AuthOutcome auth);

    ConnectionOptions options_;
    AuthOutcome auth_;
    Workplace workplace_;
    QLineEdit* serverEdit_;
    QLineEdit* operatorEdit_;
    QLineEdit* passwordEdit_;
    QComboBox* companyCombo_;
    QComboBox* branchCombo_;
    QLabel* messageLabel_;
};

}  // namespace host
