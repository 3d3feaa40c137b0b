#include "mainwindow.h"

#include "keyboardaid.h"
#include "matchfinder.h"
#include "qtcompat.h"
#include "readingaloud.h"
#include "ui_mainwindow.h"
#include "versesearch.h"
#include "windowshape.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

MainWindow::MainWindow(QWidget* p_Parent) : QMainWindow(p_Parent), ui(new Ui::MainWindow)
{
    installAccessibleKinds();
    ui->setupUi(this);

    // The window draws an open book as its own background; the book's outline is its shape.
    setAttribute(Qt::WA_TranslucentBackground, true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    connect(ui->book_box, SIGNAL(currentRowChanged(int)), this, SLOT(fillBookContent(int)));
    connect(ui->contents_list, SIGNAL(currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)), this,
            SLOT(itemClicked(QTreeWidgetItem*, QTreeWidgetItem*)));
    connect(ui->found_tree, SIGNAL(itemClicked(QTreeWidgetItem*, int)), this,
            SLOT(itemClicked(QTreeWidgetItem*, int)));
    connect(ui->search_edit, SIGNAL(textChanged(QString)), this, SLOT(findWord(QString)));
    connect(ui->close_button, SIGNAL(clicked()), this, SLOT(close()));
    connect(ui->minimize_button, SIGNAL(clicked()), this, SLOT(minimize()));
    connect(ui->help_button, SIGNAL(clicked()), this, SLOT(showAboutDialog()));
    connect(ui->prev_button, SIGNAL(clicked()), this, SLOT(goPrev()));
    connect(ui->next_button, SIGNAL(clicked()), this, SLOT(goNext()));

    ui->bookmark_icon->hide();
    m_SelectLastVerse = false;
    ui->title_label->setText(QCoreApplication::applicationName());
    m_Search = new VerseSearch(ui->found_tree, this);
    new KeyboardAid(
        ui->search_edit, ui->found_tree,
        [this](QTreeWidgetItem* p_Item) { itemClicked(p_Item, 0); },
        {ui->prev_button, ui->next_button, ui->label_4, ui->help_button, ui->minimize_button,
         ui->close_button},
        ui->centralWidget, this);
    // Reading aloud: it starts from the verse shown, and the window shows the verse it reads.
    m_ReadingAloud = new ReadingAloud(
        m_Books, [this]() { return ui->name_edit->text().isEmpty() ? nullptr : m_CurrentVerse; },
        this);
    connect(m_ReadingAloud, &ReadingAloud::reached, this, &MainWindow::goToVerse);
    setUpAccessibility();
    setUpReadingAids();

    fillBooks();
    // Placed before the window is first shown, so that the window system maps it there and the
    // toolkit's idea of where it is stays the window system's own.
    placeOnScreen();
}

MainWindow::~MainWindow()
{
    // The search's threads read the verse texts: they end before the elements go.
    delete m_Search;
    m_Search = nullptr;
    delete m_Marks;
    m_Marks = nullptr;
    delete ui;
    // The elements themselves are child objects and go with the window.
    m_Books.clear();
}

namespace {

// The book for a window of the given width on a screen of the given scale, pixel for pixel of
// the screen: scaled down from the picture drawn for twice the density wherever the scale is
// above 1 (the name Qt's own high-density lookup would find), so that nothing is enlarged.
QPixmap bookPicture(int p_Width, qreal p_Ratio)
{
    const QPixmap source(p_Ratio > 1.0 ? QStringLiteral("://images/the_book@2x.png")
                                       : QStringLiteral("://images/the_book.png"));
    QPixmap picture = QtCompat::scaledToWidth(source, qRound(p_Width * p_Ratio));
    picture.setDevicePixelRatio(p_Ratio);
    return picture;
}

} // namespace

void MainWindow::resizeEvent(QResizeEvent* p_Event)
{
    Q_UNUSED(p_Event)
    ui->backgroung_label->move(0, 0);
    ui->backgroung_label->resize(width(), height());
    drawBackground();
}

void MainWindow::drawBackground()
{
    const qreal ratio = devicePixelRatioF();
    const QPixmap shown = QtCompat::labelPixmap(*ui->backgroung_label);
    if (!shown.isNull() && qFuzzyCompare(shown.devicePixelRatio(), ratio) &&
        shown.width() == qRound(width() * ratio))
        return;
    const QPixmap scaled = bookPicture(width(), ratio);
    ui->backgroung_label->setPixmap(scaled);
    // Without a compositing manager X11 draws the transparent pixels black: there the window
    // takes the book's outline as its shape instead. The three tabs hang over the pages' upper
    // edge, so their own outlines belong to the shape as well.
    const QRegion shape =
        windowSystemComposites()
            ? QRegion()
            : windowShape(scaled, {ui->help_button, ui->minimize_button, ui->close_button});
    if (shape.isEmpty())
        clearMask();
    else
        setMask(shape);
}

void MainWindow::showEvent(QShowEvent* p_Event)
{
    if (!m_Placed && !p_Event->spontaneous()) {
        m_Placed = true;
        // A move to a screen of another scale brings no resize (the window keeps its size in
        // coordinates): the book is drawn again for the new density. (The window's own signal,
        // not the screen's: a connection to a screen would live as long as the screen.)
        if (QWindow* handle = windowHandle())
            connect(handle, &QWindow::screenChanged, this, &MainWindow::drawBackground);
        drawBackground();
    }
    QMainWindow::showEvent(p_Event);
    // The search index takes a while to build; built now, beside the window, the first
    // keystroke does not wait for it.
    m_Search->prepare(m_Books);
}

void MainWindow::placeOnScreen()
{
    QScreen* screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Wholly inside the area the taskbar and panels leave, centred where the window fits (Qt
    // itself centres only a window well smaller than the area, and may leave a large one
    // reaching under the taskbar); where it does not, from the area's top or left edge, so that
    // the title and the buttons on the top edge stay reachable.
    const QRect area = screen->availableGeometry();
    const QSize size = frameGeometry().size();
    const int x =
        size.width() <= area.width() ? area.x() + (area.width() - size.width()) / 2 : area.x();
    const int y =
        size.height() <= area.height() ? area.y() + (area.height() - size.height()) / 2 : area.y();
    move(x, y);
}

void MainWindow::mousePressEvent(QMouseEvent* p_Event)
{
    const QPointF position = QtCompat::mousePosition(*p_Event);
    m_DragX = qRound(position.x());
    m_DragY = qRound(position.y());
    m_DragOffered = false;
    m_SystemMoves = false;
}

void MainWindow::mouseMoveEvent(QMouseEvent* p_Event)
{
    // Dragging starts on the book list's scroll bar or on a button as well; those keep the mouse.
    if (ui->book_box->underMouse() || ui->minimize_button->underMouse() ||
        ui->help_button->underMouse() || ui->close_button->underMouse())
        return;
    // Under Wayland only the compositor can move a window (move() does nothing there): a drag
    // with the left button is handed to the window system wherever it takes it. Elsewhere, and
    // with the other buttons, the window follows the pointer itself.
    if (!m_DragOffered && (p_Event->buttons() & Qt::LeftButton)) {
        m_DragOffered = true;
        QWindow* handle = windowHandle();
        m_SystemMoves = handle && handle->startSystemMove();
    }
    if (m_SystemMoves)
        return;
    const QPointF global = QtCompat::mouseScreenPosition(*p_Event);
    move(qRound(global.x()) - m_DragX, qRound(global.y()) - m_DragY);
}

void MainWindow::minimize()
{
    setWindowState(Qt::WindowMinimized);
}
