#include "aboutdialog.h"

#include "ui_aboutdialog.h"

#include <QGuiApplication>
#include <QIcon>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent), ui(new Ui::AboutDialog)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose, true);

    ui->name_label->setText(QStringLiteral("<span style=\" font-size:24pt;\">") +
                            QCoreApplication::applicationName() + QStringLiteral("</span>"));
    ui->version_label->setText(QStringLiteral("<span style=\" font-size:18pt;\">") +
                               QCoreApplication::applicationVersion() + QStringLiteral("</span>"));
    ui->icon_label->setPixmap(QGuiApplication::windowIcon().pixmap(128, 128));
    // What a screen reader says as the dialog opens, besides its title: the name and version
    // that the dialog shows in large type.
    setAccessibleDescription(
        tr("%1, version %2")
            .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));

    connect(ui->close_button, SIGNAL(clicked()), this, SLOT(close()));
    adjustSize();
}

AboutDialog::~AboutDialog()
{
    delete ui;
}
