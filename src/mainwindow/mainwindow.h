#ifndef QUORVANE_MAINWINDOW_H
#define QUORVANE_MAINWINDOW_H

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QVector>

struct MatchSpan;

class BibleElement;
class MatchFinder;
class QContextMenuEvent;
class QMouseEvent;
class QResizeEvent;
class QScreen;
class QShowEvent;
class QTimer;
class QTreeWidgetItem;
class ReadingAloud;
class SpokenStatus;
class VerseSearch;

namespace Ui {
class MainWindow;
}

// The program's one window: a frameless, translucent open book that owns the whole text.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* p_Parent = nullptr);
    ~MainWindow() override;

protected:
    void mousePressEvent(QMouseEvent* p_Event) override;
    void mouseMoveEvent(QMouseEvent* p_Event) override;
    void resizeEvent(QResizeEvent* p_Event) override;
    void showEvent(QShowEvent* p_Event) override;
    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override;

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
    void showItem(QTreeWidgetItem* p_Item);
    // The window on its screen: first placed, and its book drawn at the screen's density.
    void placeOnScreen();
    void drawBackground();
    // What assistive technology is told (assistivereport.cpp); the keyboard help is KeyboardAid.
    static void installAccessibleKinds();
    void setUpAccessibility();
    void announceVerse();
    void speakVerse();
    void searchEdited();
    void speakCount();
    void describeResults();

    // What a reader does every day (readingaids.cpp): going to a typed reference, Return in the
    // search field, Ctrl+F, copying and the size of the text.
    void setUpReadingAids();
    void goToPassage(QTreeWidgetItem* p_Row);
    void goToVerse(int p_Book, BibleElement* p_Verse);
    void openAdjacentResult(bool p_Forward);
    void focusSearch();
    bool copyFrom(QWidget* p_Widget);
    bool showCopyMenu(QWidget* p_Widget, const QContextMenuEvent& p_Event);
    void zoomText(int p_Steps);
    void setTextSize(int p_Step);
    // The matches of the search in a hit that is shown (matchmarks.cpp).
    void markShownHit();
    void showMarks(quint64 p_Ticket, const QVector<MatchSpan>& p_Spans);
    void dropMarks();
    // The text of the verse shown, without marks; empty while none is shown.
    QString shownVerseText() const;

    Ui::MainWindow* ui;
    QList<BibleElement*> m_Books;
    int m_DragX = 0;
    int m_DragY = 0;
    // Whether the drag of the button now held has been offered to the window system, and
    // whether the window system took it.
    bool m_DragOffered = false;
    bool m_SystemMoves = false;
    bool m_Placed = false;
    BibleElement* m_CurrentVerse = nullptr;
    bool m_SelectLastVerse = false;
    // The word search; deleted before the elements it reads.
    VerseSearch* m_Search = nullptr;
    // The verse labels' accessible names from the form, used while no verse is shown.
    QString m_IdleReferenceName;
    QString m_IdleTextName;
    QString m_IdleReadingDescription;
    // What a screen reader is told without a move of the focus.
    SpokenStatus* m_Spoken = nullptr;
    QTimer* m_VerseToSpeak = nullptr;
    // The count of a search is spoken once the typing has paused this long (milliseconds).
    static constexpr int TypingPause = 500;
    QTimer* m_TypingPause = nullptr;
    bool m_CountToSpeak = false;
    // The search text whose pause m_TypingPause times.
    QString m_PauseText;

    // The size of the reading area's type: an index into TextSizes (readingaids.cpp).
    int m_TextSize = 0;
    int m_WheelTurn = 0;
    MatchFinder* m_Marks = nullptr;
    quint64 m_MarkTicket = 0;
    BibleElement* m_MarkedVerse = nullptr;
    // Reading aloud, a part of its own: made and connected in the constructor.
    ReadingAloud* m_ReadingAloud = nullptr;

    friend class MainWindowInspector;
};

#endif // QUORVANE_MAINWINDOW_H
