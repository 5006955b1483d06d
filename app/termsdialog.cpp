/*
 * Stores each button's answer in the shared application state.
 */
#include "app/termsdialog.h"
#include "record/globals.h"

TermsDialog::TermsDialog(QWidget *parent)
    : QDialog(parent)
{
    // Also connects the slots below by their names, so a renamed one stops firing.
    setupUi(this);
}

void TermsDialog::on_korvaneButton_clicked()
{
    App_State()->termsAccepted = true;
    setVisible(false);
}

void TermsDialog::on_cancelButton_clicked()
{
    App_State()->termsAccepted = false;
    setVisible(false);
}
