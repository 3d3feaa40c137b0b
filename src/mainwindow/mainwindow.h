#ifndef QUORVANE_MAINWINDOW_H
#define QUORVANE_MAINWINDOW_H

#include "readingorder.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <memory>

class AssistiveReport;
class BibleElement;
class KeyboardAid;
class KeysGuide;
class PlaceHistory;
class QMouseEvent;
class QTreeWidgetItem;
class ReadingAloud;
class ReadingPage;
class ResultTree;
class ScopeMenu;
class VerseSearch;
class WindowFrame;

namespace Ui {
class MainWindow;
}
namespace CopyMenu {
class Commands;
}

// The program's one window: a frameless, translucent open book that owns the whole text. It
// builds its form, fills the book list and the chapter tree, steps through the verses and
// searches; the rest is done by the parts it makes and connects in its constructor.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* p_Parent = nullptr);
    ~MainWindow() override;

protected:
    void mousePressEvent(QMouseEvent* p_Event) override;
    void mouseMoveEvent(QMouseEvent* p_Event) override;

private slots:
    void showAboutDialog();
    void fillBooks();
    void fillBookContent(int p_Id);
    QString readBookFromFile(QString p_File);
    void itemClicked(QTreeWidgetItem* p_Item, QTreeWidgetItem* p_Id);
    void itemClicked(QTreeWidgetItem* p_Item, int p_Id);
    void findWord(QString p_Word);
    void minimize();
    void goNext();
    void goPrev();

private:
    // One step through the text in reading order, forward or back, from the verse shown (made
    // current first by stepFromVerseShown), else from the chapter tree's current verse.
    void step(bool p_Forward);
    void showItem(QTreeWidgetItem* p_Item);
    // A typed reference's row: its book and verse become current, to read on from there.
    void goToPassage(QTreeWidgetItem* p_Row);
    // Verse p_Verse of book p_Book becomes current in the book list and the chapter tree.
    void goToVerse(int p_Book, BibleElement* p_Verse);
    // Before a step: where the page shows a verse that is not the chapter tree's current one
    // (a hit), that verse becomes current in the book list and the chapter tree, quietly, as it
    // is shown already, so that the step goes on from it.
    void stepFromVerseShown();

    Ui::MainWindow* ui;
    QList<BibleElement*> m_Books;
    // The order the arrows and reading aloud go through m_Books in.
    ReadingOrder m_Order{m_Books};
    int m_DragX = 0;
    int m_DragY = 0;
    BibleElement* m_CurrentVerse = nullptr;
    bool m_SelectLastVerse = false;

    // The parts, in the order the constructor makes them. They go in the reverse order, as the
    // window's members, before the form's widgets they work on and the elements they read (the
    // window's children) and after nothing they hear from. m_Books and m_Order, declared
    // above, outlive them all.
    std::unique_ptr<VerseSearch> m_Search;
    std::unique_ptr<ReadingPage> m_Page;
    std::unique_ptr<ResultTree> m_Results;
    std::unique_ptr<ScopeMenu> m_ScopeMenu;
    std::unique_ptr<ReadingAloud> m_ReadingAloud;
    std::unique_ptr<AssistiveReport> m_Assistive;
    std::unique_ptr<KeyboardAid> m_Keyboard;
    std::unique_ptr<WindowFrame> m_Frame;
    std::unique_ptr<PlaceHistory> m_History;
    std::unique_ptr<KeysGuide> m_Keys;
    // The copy commands ask the page and the trees what they offer: they go first.
    std::unique_ptr<CopyMenu::Commands> m_Copy;

    friend class MainWindowInspector;
};

#endif // QUORVANE_MAINWINDOW_H
