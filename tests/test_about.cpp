/*
 * Builds real About dialogs, either under a bare parent widget or through the main window's help
 * button, and checks their labels, their layout and when they are destroyed. The application's
 * name, version and icon are set once before the tests and read back from the dialog's labels, so
 * a test that changes them has to restore them. Where a test closes a dialog it watches it through
 * a QPointer, since closing deletes the object.
 */
#include "aboutdialog.h"
#include "qtcompat.h"
#include "testsupport.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

// The About dialog: what it shows, and that it is modeless, several at once, and gone on close.
class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void contents();
    void layout();
    void severalAtOnce();
    // QtTest pairs this with closing() by name and runs closing() once for each row, so the two
    // have to be renamed together.
    void closing_data();
    void closing();
    void closedWithMainWindow();
    void emptyVersionAndIcon();

private:
    // Lets QTextDocument parse the markup and returns the bare text, so a check on the wording
    // does not depend on font sizes or spans.
    static QString plain(const QString& p_RichText)
    {
        QTextDocument document;
        document.setHtml(p_RichText);
        return document.toPlainText();
    }
};

void TestAbout::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QIcon icon;
    icon.addFile(QStringLiteral("://images/main_icon.ico"), QSize(), QIcon::Normal, QIcon::Off);
    QGuiApplication::setWindowIcon(icon);
}

void TestAbout::contents()
{
    QWidget parent;
    // On the heap because the dialog deletes itself on close; here it is never closed, and the
    // parent deletes it when the test ends.
    auto* dialog = new AboutDialog(&parent);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    QCOMPARE(dialog->windowTitle(), QStringLiteral("About..."));
    QVERIFY(!dialog->windowIcon().isNull());
    QVERIFY(!dialog->isModal());
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));

    auto* name = dialog->findChild<QLabel*>(QStringLiteral("name_label"));
    auto* version = dialog->findChild<QLabel*>(QStringLiteral("version_label"));
    QCOMPARE(name->text(), QStringLiteral("<span style=\" font-size:24pt;\">Quorvane</span>"));
    QCOMPARE(version->text(), QStringLiteral("<span style=\" font-size:18pt;\">1.0.0.0</span>"));
    // What the user reads: the version alone, no word in front of it.
    QCOMPARE(plain(version->text()), QStringLiteral("1.0.0.0"));
    QCOMPARE(plain(name->text()), QStringLiteral("Quorvane"));

    auto* icon = dialog->findChild<QLabel*>(QStringLiteral("icon_label"));
    QVERIFY(!QtCompat::labelPixmap(*icon).isNull());
    QCOMPARE(QtCompat::labelPixmap(*icon).size(), QSize(128, 128));

    // A QLabel shows either text or a pixmap, so the empty text goes with the picture.
    auto* logo = dialog->findChild<QLabel*>(QStringLiteral("date_label"));
    QVERIFY(logo->text().isEmpty());
    QVERIFY(!QtCompat::labelPixmap(*logo).isNull());
    QCOMPARE(QtCompat::labelPixmap(*logo).size(), QSize(322, 40));

    auto* rights = dialog->findChild<QLabel*>(QStringLiteral("label_2"));
    QVERIFY(rights->openExternalLinks());
    QVERIFY(rights->text().contains(
        QStringLiteral("<span style=\" text-decoration: underline; color:#0000ff;\">")));
    QVERIFY(rights->text().contains(QStringLiteral("<a href=\"http")));
    QVERIFY2(plain(rights->text()).startsWith(QString::fromUtf8(QUORVANE_COPYRIGHT) + '.'),
             qPrintable(plain(rights->text())));
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("close_button"))->text(),
             QStringLiteral("Close"));

    // "TextLabel" is what Qt Designer puts in a new label, so finding it would mean a label was
    // never filled in.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        QVERIFY2(!label->text().contains(QStringLiteral("TextLabel")),
                 qPrintable(label->objectName()));
}

void TestAbout::layout()
{
    QWidget parent;
    auto* dialog = new AboutDialog(&parent);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* icon = dialog->findChild<QLabel*>(QStringLiteral("icon_label"));
    auto* logo = dialog->findChild<QLabel*>(QStringLiteral("date_label"));
    auto* name = dialog->findChild<QLabel*>(QStringLiteral("name_label"));

    // Extra height goes to the logo's row; the icon keeps its size on the left.
    const int logoHeight = logo->height();
    // Of the 120 pixels added below, at least 100 must reach the logo and none the name.
    const int nameHeight = name->height();
    dialog->resize(dialog->width() + 100, dialog->height() + 120);
    QTRY_VERIFY(logo->height() >= logoHeight + 100);
    QCOMPARE(name->height(), nameHeight);
    QVERIFY(icon->width() >= 128 && icon->height() >= 128);
    QVERIFY(icon->x() < name->x());
}

void TestAbout::severalAtOnce()
{
    // Declared before the window so that it is in force while the window is constructed.
    FixtureData data(QString{});
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QToolButton* help = MainWindowInspector(window).ui()->help_button;
    for (int i = 0; i < 3; ++i)
        help->click();
    QList<AboutDialog*> dialogs = window.findChildren<AboutDialog*>();
    QCOMPARE(dialogs.size(), 3);
    for (AboutDialog* dialog : dialogs)
        QVERIFY(dialog->isVisible());

    // Closing only schedules the deletion, so the null pointer is waited for. The list keeps the
    // stale address, hence the fresh lookup for the count.
    QPointer<AboutDialog> first = dialogs.first();
    first->close();
    QTRY_VERIFY(first.isNull());
    QCOMPARE(window.findChildren<AboutDialog*>().size(), 2);
    // The main window stays usable meanwhile.
    QVERIFY(window.isEnabled());
}

void TestAbout::closing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("Close button") << false;
}

void TestAbout::closing()
{
    QFETCH(bool, escape);

    QWidget parent;
    QPointer<AboutDialog> dialog = new AboutDialog(&parent);
    dialog->show();
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    if (escape)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("close_button")),
                          Qt::LeftButton);
    // The parent is still alive here, so a null pointer can only come from the dialog's own
    // closing.
    QTRY_VERIFY(dialog.isNull());
}

void TestAbout::closedWithMainWindow()
{
    FixtureData data(QString{});
    // Declared outside the block to outlive the window. A parent's destructor deletes its children
    // directly, so the check after the block needs no waiting.
    QPointer<AboutDialog> dialog;
    {
        MainWindow window;
        window.show();
        MainWindowInspector(window).ui()->help_button->click();
        dialog = window.findChild<AboutDialog*>();
        QVERIFY(dialog);
    }
    QVERIFY(dialog.isNull());
}

void TestAbout::emptyVersionAndIcon()
{
    // Both values belong to the whole application, so they are saved here and put back at the end.
    const QString version = QCoreApplication::applicationVersion();
    const QIcon icon = QGuiApplication::windowIcon();
    QCoreApplication::setApplicationVersion(QString());
    QGuiApplication::setWindowIcon(QIcon());

    QWidget parent;
    // Created after the values are cleared and never shown, so the labels are checked as the
    // constructor leaves them.
    auto* dialog = new AboutDialog(&parent);
    auto* versionLabel = dialog->findChild<QLabel*>(QStringLiteral("version_label"));
    auto* iconLabel = dialog->findChild<QLabel*>(QStringLiteral("icon_label"));
    QVERIFY(plain(versionLabel->text()).isEmpty());
    QVERIFY(QtCompat::labelPixmap(*iconLabel).isNull());
    // Without a picture the label still reserves the icon's space.
    QCOMPARE(iconLabel->minimumSize(), QSize(128, 128));

    QCoreApplication::setApplicationVersion(version);
    QGuiApplication::setWindowIcon(icon);
}

// Creates the QApplication that widgets need, then runs the test slots in the order they are
// declared.
QTEST_MAIN(TestAbout)
#include "test_about.moc"
