#include "testsupport.h"

#include <QLabel>
#include <QtTest>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void titleIsApplicationName()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
        MainWindow window;
        auto* title = window.findChild<QLabel*>(QStringLiteral("title_label"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Quorvane"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
