#include "testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QRegExp>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

// One whole session the way a reader has it: start-up with the compiled-in text, every book
// opened in turn, a few steps and searches, About dialogs, and the window closed. Run on its
// own it checks the session; run under a memory checker (valgrind, or the sanitizer build's
// leak checker) it shows that the session neither leaks nor touches memory it does not own.
class TestLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
        QCoreApplication::setOrganizationName(QStringLiteral("Drevalin"));
        QIcon icon;
        icon.addFile(QStringLiteral("://images/main_icon.ico"), QSize(), QIcon::Normal, QIcon::Off);
        QGuiApplication::setWindowIcon(icon);
    }

    void wholeSession()
    {
        auto window = std::make_unique<MainWindow>();
        MainWindowInspector inspector(*window);
        Ui::MainWindow* ui = inspector.ui();
        window->setWindowTitle(QCoreApplication::applicationName());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        const QList<BibleElement*>& books = inspector.books();
        QVERIFY(!books.isEmpty());
        QCOMPARE(ui->book_box->count(), books.size());

        // Every book in turn: its chapter tree is built and its first verse shown.
        for (int row = 0; row < books.size(); ++row) {
            ui->book_box->setCurrentRow(row);
            QVERIFY(ui->contents_list->topLevelItemCount() > 0);
            QVERIFY(inspector.currentVerse());
            QVERIFY2(ui->name_edit->text().startsWith(books.at(row)->getName() + QLatin1Char(' ')),
                     qPrintable(ui->name_edit->text()));
        }

        // Steps across the wrap-around at both ends of the book list.
        ui->book_box->setCurrentRow(0);
        ui->prev_button->click();
        QCOMPARE(ui->book_box->currentRow(), books.size() - 1);
        const QString lastVerse = ui->name_edit->text();
        ui->next_button->click();
        QCOMPARE(ui->book_box->currentRow(), 0);
        ui->prev_button->click();
        QCOMPARE(ui->name_edit->text(), lastVerse);
        for (int step = 0; step < 5; ++step)
            ui->next_button->click();

        // Searches: a word of the first verse, the same word as a pattern, a broken pattern,
        // and clearing the field. A long search may finish in slices from the event loop, so
        // the hits are awaited.
        const QRegularExpression wordPattern(QStringLiteral("[A-Za-z]{4,}"));
        const QString word =
            wordPattern
                .match(books.first()->getChildren().first()->getChildren().first()->getText(0))
                .captured();
        QVERIFY(!word.isEmpty());
        ui->search_edit->setText(word.toUpper());
        QVERIFY(searchFinished(*window, 120000));
        QVERIFY(ui->found_tree->topLevelItemCount() > 0);
        ui->search_edit->setText(QStringLiteral("\\b") + word + QStringLiteral("\\b"));
        QVERIFY(searchFinished(*window, 120000));
        QVERIFY(ui->found_tree->topLevelItemCount() > 0);
        QTreeWidgetItem* chapter = ui->found_tree->topLevelItem(0)->child(0);
        QVERIFY(chapter && chapter->childCount() > 0);
        QTreeWidgetItem* hit = chapter->child(0);
        ui->found_tree->expandAll();
        ui->found_tree->scrollToItem(hit);
        const QRect place = ui->found_tree->visualItemRect(hit);
        QTest::mouseClick(ui->found_tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          place.center());
        QCOMPARE(ui->name_edit->text(), hit->text(0));
        QVERIFY(ui->text_label->text().contains(word, Qt::CaseInsensitive));
        ui->search_edit->setText(QStringLiteral("(unclosed"));
        QVERIFY(searchFinished(*window, 120000));
        QCOMPARE(ui->found_tree->topLevelItemCount(), 0);
        // An empty query lists every verse: the largest tree there is.
        ui->search_edit->clear();
        QVERIFY(searchFinished(*window, 120000));
        QCOMPARE(ui->found_tree->topLevelItemCount(), books.size());

        // Two About dialogs: one closed (it deletes itself), one left open for the window's
        // destruction to take with it.
        ui->help_button->click();
        ui->help_button->click();
        const QList<QDialog*> dialogs = window->findChildren<QDialog*>();
        QCOMPARE(dialogs.size(), 2);
        QPointer<QDialog> closed = dialogs.at(0);
        QPointer<QDialog> open = dialogs.at(1);
        QVERIFY(QTest::qWaitForWindowExposed(open.data()));
        closed->close();
        QTRY_VERIFY(closed.isNull());
        QVERIFY(!open.isNull());

        // The exit button closes the window; the session then ends as start-up ends it.
        ui->close_button->click();
        QVERIFY(!window->isVisible());
        window.reset();
        QVERIFY(open.isNull());
    }

    // Closing the window while a pattern keeps the engine busy on its worker threads: the
    // window goes, the workers stop at their next verse, and nothing they held is left behind
    // or touched after it is freed.
    void closeDuringSlowSearch()
    {
        auto window = std::make_unique<MainWindow>();
        Ui::MainWindow* ui = MainWindowInspector(*window).ui();
        VerseSearch* search = window->findChild<VerseSearch*>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // No literal the planner could ask for and no match: the engine tries every way on every
        // verse, for many seconds (the look-ahead keeps the pattern on QRegExp, which backtracks).
        QTest::keyClicks(ui->search_edit, QStringLiteral("(e|.)*(?=[z])[z]"));
        QTest::qWait(100);
        // A second such pattern while the first still runs.
        QTest::keyClicks(ui->search_edit, QStringLiteral("x"));
        QTest::qWait(100);
        QVERIFY(search->isRunning());
        QVERIFY(!search->workersIdle());
        // What the whole search takes here, from the engine's time on the first verses: the
        // same machine, as busy, under the same memory checker, if any.
        const QList<BibleElement*>& books = MainWindowInspector(*window).books();
        const QRegExp engine(ui->search_edit->text(), Qt::CaseInsensitive);
        int verses = 0;
        int timed = 0;
        QElapsedTimer clock;
        clock.start();
        for (const BibleElement* book : books) {
            for (const BibleElement* chapter : book->getChildren()) {
                for (const BibleElement* verse : chapter->getChildren()) {
                    if (timed < 100 && verse->textCount() > 0) {
                        QRegExp(engine).indexIn(verse->getText(0));
                        ++timed;
                    }
                    ++verses;
                }
            }
        }
        const double wholeSearch = double(clock.elapsed()) * verses / qMax(1, timed);

        clock.restart();
        ui->close_button->click();
        QVERIFY(!window->isVisible());
        window.reset();
        // Within the call of the engine the worker is inside, not the rest of the search.
        QVERIFY2(clock.elapsed() < wholeSearch / 4,
                 qPrintable(QStringLiteral("closing took %1 ms, the search %2 ms")
                                .arg(clock.elapsed())
                                .arg(qRound(wholeSearch))));
    }
};

QTEST_MAIN(TestLifecycle)
#include "test_lifecycle.moc"
