#include "aboutdialog.h"
#include "mainwindow.h"

// Every press of the help button opens a new, independent dialog; it deletes itself on close.
void MainWindow::showAboutDialog()
{
    auto* dialog = new AboutDialog(this);
    dialog->show();
}
