#ifndef QUORVANE_ABOUTDIALOG_H
#define QUORVANE_ABOUTDIALOG_H

#include <QDialog>

namespace Ui {
class AboutDialog;
}

// A small modeless window with the program's icon, name, version and the maker's logo and link.
// It deletes itself when closed; several may be open at once.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent);
    ~AboutDialog() override;

private:
    Ui::AboutDialog* ui;
};

#endif // QUORVANE_ABOUTDIALOG_H
