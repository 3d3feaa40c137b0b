#include "mainwindow.h"
#include "ui_mainwindow.h"
#include "versesearch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTreeWidgetItem>
#include <QUrl>
#include <algorithm>

namespace {

// A ring drawn over the edge of the widget that has the focus. It lies on a layer above the
// whole form, because the arrow buttons fill their row exactly and their container would cut
// off anything drawn around them (as QFocusFrame does).
class FocusRing : public QWidget
{
public:
    FocusRing(QWidget* p_Target, QWidget* p_Layer) : QWidget(p_Layer), m_Target(p_Target)
    {
        setObjectName(QStringLiteral("focus_ring"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        p_Target->installEventFilter(this);
        follow();
        raise();
        show();
    }

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override
    {
        if (p_Watched == m_Target &&
            (p_Event->type() == QEvent::Move || p_Event->type() == QEvent::Resize))
            follow();
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), Width));
        painter.drawRect(
            QRectF(rect()).adjusted(Width / 2.0, Width / 2.0, -Width / 2.0, -Width / 2.0));
    }

private:
    static constexpr int Width = 2;

    void follow()
    {
        if (m_Target)
            setGeometry(QRect(m_Target->mapTo(parentWidget(), QPoint(0, 0)), m_Target->size()));
    }

    QPointer<QWidget> m_Target;
};

// Keyboard help that the standard widgets do not give by themselves: Escape empties the search
// field, Enter on the footer opens its link, and a picture button or the footer gets a frame
// around it while it has the focus. The window's style sheet takes the tool buttons' border
// away, and with it the only sign of their focus; a label shows none of its own.
class KeyboardAid : public QObject
{
public:
    KeyboardAid(QLineEdit* p_Search, QLabel* p_Link, const QList<QWidget*>& p_Framed,
                QWidget* p_Layer, QObject* p_Parent)
        : QObject(p_Parent), m_Search(p_Search), m_Link(p_Link), m_Layer(p_Layer)
    {
        for (QWidget* widget : p_Framed)
            m_Framed.append(widget);
        p_Search->installEventFilter(this);
        p_Link->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* p_Now) { followFocus(p_Now); });
    }

    bool eventFilter(QObject* p_Watched, QEvent* p_Event) override
    {
        if (p_Event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(p_Event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (p_Watched == m_Search && key->key() == Qt::Key_Escape) {
            // An empty field lets Escape go on to whatever else wants it.
            if (m_Search->text().isEmpty())
                return false;
            m_Search->clear();
            return true;
        }
        if (p_Watched == m_Link && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                    key->key() == Qt::Key_Space)) {
            // What a click on the link does, through the label's open-external-links setting.
            static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
            const QRegularExpressionMatch match = href.match(m_Link->text());
            if (match.hasMatch())
                QDesktopServices::openUrl(QUrl(match.captured(1)));
            return true;
        }
        return false;
    }

private:
    void followFocus(QWidget* p_Now)
    {
        const bool framed = p_Now && std::any_of(m_Framed.cbegin(), m_Framed.cend(),
                                                 [p_Now](const QPointer<QWidget>& p_Widget) {
                                                     return p_Widget == p_Now;
                                                 });
        // Made anew each time, so that the form's widget tree holds no stranger while none of
        // these widgets has the focus.
        delete m_Ring;
        if (framed && m_Layer)
            m_Ring = new FocusRing(p_Now, m_Layer);
    }

    QPointer<QLineEdit> m_Search;
    QPointer<QLabel> m_Link;
    QList<QPointer<QWidget>> m_Framed;
    QPointer<QWidget> m_Layer;
    QPointer<FocusRing> m_Ring;
};

} // namespace

void MainWindow::setUpAccessibility()
{
    m_IdleReferenceName = ui->name_edit->accessibleName();
    m_IdleTextName = ui->text_label->accessibleName();

    new KeyboardAid(ui->search_edit, ui->label_4,
                    {ui->prev_button, ui->next_button, ui->label_4, ui->help_button,
                     ui->minimize_button, ui->close_button},
                    ui->centralWidget, this);

    // The result tree describes itself each time a search has completed its tree.
    connect(m_Search, &VerseSearch::finished, this, &MainWindow::describeResults);
    describeResults();
}

// The verse labels' accessible names follow the verse shown; changing a name tells assistive
// technology (a name-changed event), so that a screen reader can say the new verse.
void MainWindow::announceVerse()
{
    const QString reference = ui->name_edit->text();
    const QString text = ui->text_label->text();
    ui->name_edit->setAccessibleName(reference.isEmpty() ? m_IdleReferenceName : reference);
    ui->text_label->setAccessibleName(text.isEmpty() ? m_IdleTextName : text);
}

// "12 verses in 3 books": the result tree holds books, their chapters and, beneath those, the
// verses found.
void MainWindow::describeResults()
{
    QTreeWidget* tree = ui->found_tree;
    const int books = tree->topLevelItemCount();
    int verses = 0;
    for (int b = 0; b < books; ++b) {
        const QTreeWidgetItem* book = tree->topLevelItem(b);
        for (int c = 0; c < book->childCount(); ++c)
            verses += book->child(c)->childCount();
    }

    QString description;
    if (books == 0) {
        description =
            ui->search_edit->text().isEmpty() ? tr("No verses listed") : tr("No verses found");
    } else {
        const QString versePart =
            verses == 1 ? tr("1 verse") : tr("%1 verses").arg(locale().toString(verses));
        const QString bookPart = books == 1 ? tr("1 book") : tr("%1 books").arg(books);
        description = tr("%1 in %2").arg(versePart, bookPart);
    }
    if (tree->accessibleDescription() != description)
        tree->setAccessibleDescription(description);
}
