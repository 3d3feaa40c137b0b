#include "mainwindow.h"

#include "afterfirstpaint.h"
#include "assistivereport.h"
#include "bibleelement.h"
#include "copymenu.h"
#include "keyboardaid.h"
#include "keysguide.h"
#include "placehistory.h"
#include "qtcompat.h"
#include "readingaloud.h"
#include "readingpage.h"
#include "resulttree.h"
#include "rownamedelegate.h"
#include "scopemenu.h"
#include "ui_mainwindow.h"
#include "versesearch.h"
#include "windowframe.h"

#include <QCoreApplication>
#include <QMouseEvent>

MainWindow::MainWindow(QWidget* p_Parent) : QMainWindow(p_Parent), ui(new Ui::MainWindow)
{
    AssistiveReport::installAccessibleKinds();
    ui->setupUi(this);

    // The window draws an open book as its own background; the book's outline is its shape.
    setAttribute(Qt::WA_TranslucentBackground, true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    connect(ui->book_box, &QListWidget::currentRowChanged, this, &MainWindow::fillBookContent);
    connect(ui->contents_list, &QTreeWidget::currentItemChanged, this,
            qOverload<QTreeWidgetItem*, QTreeWidgetItem*>(&MainWindow::itemClicked));
    connect(ui->found_tree, &QTreeWidget::itemClicked, this,
            qOverload<QTreeWidgetItem*, int>(&MainWindow::itemClicked));
    connect(ui->search_edit, &QLineEdit::textChanged, this, &MainWindow::findWord);
    connect(ui->close_button, &QToolButton::clicked, this, &MainWindow::close);
    connect(ui->minimize_button, &QToolButton::clicked, this, &MainWindow::minimize);
    connect(ui->help_button, &QToolButton::clicked, this, &MainWindow::showAboutDialog);
    connect(ui->prev_button, &QPushButton::clicked, this, &MainWindow::goPrev);
    connect(ui->next_button, &QPushButton::clicked, this, &MainWindow::goNext);

    ui->bookmark_icon->hide();
    m_SelectLastVerse = false;
    ui->title_label->setText(QCoreApplication::applicationName());

    // The parts, each on the widgets it works on, and what each tells the others.
    m_Search = std::make_unique<VerseSearch>(ui->found_tree, this);
    m_Page = std::make_unique<ReadingPage>(ui->name_edit, ui->text_label, ui->scrollArea, this);
    m_Results = std::make_unique<ResultTree>(ui->search_edit, ui->found_tree, ui->contents_list,
                                             m_Search.get(), this);
    m_ScopeMenu = std::make_unique<ScopeMenu>(ui->search_edit, this);
    m_ReadingAloud = std::make_unique<ReadingAloud>(m_Order, this);
    m_Assistive = std::make_unique<AssistiveReport>(ui->name_edit, ui->text_label, ui->scrollArea,
                                                    ui->contents_list, ui->search_edit, this);
    m_Keyboard.reset(
        new KeyboardAid(ui->search_edit,
                        {ui->book_box, ui->contents_list, ui->search_edit, ui->found_tree,
                         ui->scrollArea, ui->prev_button, ui->next_button, ui->label_4,
                         ui->help_button, ui->minimize_button, ui->close_button},
                        ui->centralWidget, this));
    m_Frame.reset(new WindowFrame(
        this, ui->backgroung_label, {ui->help_button, ui->minimize_button, ui->close_button},
        {ui->book_box, ui->minimize_button, ui->help_button, ui->close_button}));
    m_History = std::make_unique<PlaceHistory>(m_Order, this);
    m_Keys = std::make_unique<KeysGuide>(this);
    // Rows of either tree keep their chapter and verse number when their name is cut short; a
    // hit's tooltip marks what the search found.
    ui->contents_list->setItemDelegate(new RowNameDelegate(ui->contents_list));
    auto* hitRows = new RowNameDelegate(ui->found_tree);
    ui->found_tree->setItemDelegate(hitRows);
    connect(m_Search.get(), &VerseSearch::started, hitRows, &RowNameDelegate::setQuery);

    // The verse shown: reading aloud starts and goes on from it, it is announced, and its book
    // is offered to search in.
    connect(m_Page.get(), &ReadingPage::verseShown, m_ReadingAloud.get(),
            &ReadingAloud::setShownVerse);
    connect(m_Page.get(), &ReadingPage::verseShown, m_Assistive.get(),
            &AssistiveReport::announceVerse);
    connect(m_Page.get(), &ReadingPage::verseShown, m_ScopeMenu.get(), &ScopeMenu::setShownVerse);
    // Where the reader is, for Back and Forward, and where they lead; the page's keys turn it.
    connect(m_Page.get(), &ReadingPage::verseShown, m_History.get(), &PlaceHistory::follow);
    connect(m_History.get(), &PlaceHistory::wanted, this, [this](const BibleElement* p_Verse) {
        goToVerse(m_Order.placeOf(p_Verse).book, const_cast<BibleElement*>(p_Verse));
    });
    connect(m_Page.get(), &ReadingPage::turned, this, &MainWindow::step);
    // Each search: the marks of a hit shown follow it, and its count is spoken once it is
    // complete and the typing has paused.
    connect(m_Search.get(), &VerseSearch::started, m_Page.get(), &ReadingPage::followSearch);
    connect(m_Search.get(), &VerseSearch::started, m_Assistive.get(), &AssistiveReport::awaitCount);
    connect(m_Results.get(), &ResultTree::described, m_Assistive.get(),
            &AssistiveReport::reportCount);
    // Return in the search field shows the row it reaches; the count of the search before it is
    // not spoken then.
    connect(m_Results.get(), &ResultTree::steppedTo, m_Assistive.get(),
            &AssistiveReport::forgetCount);
    connect(m_Results.get(), &ResultTree::steppedTo, this,
            [this](QTreeWidgetItem* p_Row) { itemClicked(p_Row, 0); });
    connect(m_Results.get(), &ResultTree::opened, this,
            [this](QTreeWidgetItem* p_Row) { itemClicked(p_Row, 0); });
    // Reading aloud: the window shows the verse it reads, and the reader hears why it cannot
    // start and when it has stopped by itself; the verse it reads is not announced as well.
    connect(m_ReadingAloud.get(), &ReadingAloud::reached, this, &MainWindow::goToVerse);
    connect(m_ReadingAloud.get(), &ReadingAloud::told, m_Assistive.get(), &AssistiveReport::say);
    connect(m_ReadingAloud.get(), &ReadingAloud::speakingChanged, m_Assistive.get(),
            &AssistiveReport::setReadingAloud);
    // The page marks the word being read, where the engine tells it.
    connect(m_ReadingAloud.get(), &ReadingAloud::wordBeingRead, m_Page.get(),
            &ReadingPage::markWord);
    // The foot of the page shows that the text is read aloud and how to stop it, or why it
    // cannot be, for a reader who does not hear the spoken status.
    connect(m_ReadingAloud.get(), &ReadingAloud::statusChanged, ui->reading_label,
            [this](const QString& p_Status) {
                ui->reading_label->setText(p_Status);
                ui->reading_label->setVisible(!p_Status.isEmpty());
            });
    // Copying from the page and from both trees, whose menus offer reading aloud from their
    // place too.
    m_Copy = std::make_unique<CopyMenu::Commands>(this);
    m_Copy->setExtension([this](QMenu* p_Menu, const CopyMenu::Choice& p_Choice) {
        m_ReadingAloud->addTo(p_Menu, p_Choice.from, p_Choice.to);
    });
    m_Page->setCopyCommands(m_Copy.get());
    m_Results->setCopyCommands(m_Copy.get());
    m_Copy->setPlaceExtension(ui->scrollArea, [this](QMenu* p_Menu, const CopyMenu::Choice&) {
        m_History->addTo(p_Menu);
    });
    // A book's row: its name to copy, and reading aloud from its first verse.
    m_Copy->addRows(ui->book_box, [this](const QModelIndex& p_Row) {
        return CopyMenu::book(
            p_Row.row() >= 0 && p_Row.row() < m_Books.size() ? m_Books.at(p_Row.row()) : nullptr);
    });
    m_Copy->watch(ui->book_box);

    connect(m_Frame.get(), &WindowFrame::scaled, m_Page.get(), &ReadingPage::setScale);

    // The search index takes a while to build and holds a lower-cased copy of the whole text:
    // built beside the window once it has been painted, neither the window nor the first
    // keystroke waits for it (a search typed before then builds it at once).
    connect(new AfterFirstPaint(this), &AfterFirstPaint::painted, this,
            [this]() { m_Search->prepare(m_Books); });

    fillBooks();
    // Placed before the window is first shown, so that the window system maps it there and the
    // toolkit's idea of where it is stays the window system's own.
    m_Frame->placeOnScreen();
}

MainWindow::~MainWindow()
{
    // The parts go after this, as members, in the reverse of the order they were made; the
    // form's widgets and the elements go after them, as the window's children.
    delete ui;
    ui = nullptr;
    m_Books.clear();
}

void MainWindow::mousePressEvent(QMouseEvent* p_Event)
{
    const QPointF position = QtCompat::mousePosition(*p_Event);
    m_DragX = qRound(position.x());
    m_DragY = qRound(position.y());
    m_Frame->pressed();
}

void MainWindow::mouseMoveEvent(QMouseEvent* p_Event)
{
    if (!m_Frame->windowFollowsPointer(*p_Event))
        return;
    const QPointF global = QtCompat::mouseScreenPosition(*p_Event);
    move(qRound(global.x()) - m_DragX, qRound(global.y()) - m_DragY);
}

void MainWindow::minimize()
{
    setWindowState(Qt::WindowMinimized);
}
