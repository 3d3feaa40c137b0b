#ifndef QUORVANE_ACCESSIBLEWIDGETS_H
#define QUORVANE_ACCESSIBLEWIDGETS_H

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QModelIndex>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

// A tree widget that tells assistive technology where its current row is exactly while the
// reader is in the tree.
//
// Qt 5's tree view reports every change of the current row as a focus change, so that moving the
// row from outside (stepping through the verses) makes a screen reader believe the focus jumped
// into the tree while it stayed on a button or in the search field. Without the focus the tree
// does only what the item view does for a new current row (scrolling to it, repainting), and
// leaves out that report; the rows are painted the same either way, since all columns of a row
// never show the focus together here.
//
// And when the tree gets the focus, the view reports only itself: a screen reader says the
// tree's name, not which row the reader is on. Once that report is out, the tree reports its
// current row as the view does when the row changes, without scrolling.
class FocusAwareTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    void currentChanged(const QModelIndex& p_Current, const QModelIndex& p_Previous) override
    {
        if (hasFocus())
            QTreeWidget::currentChanged(p_Current, p_Previous);
        else
            QAbstractItemView::currentChanged(p_Current, p_Previous);
    }

    void focusInEvent(QFocusEvent* p_Event) override
    {
        // The view makes its first row current when the keyboard brings the focus into it with
        // none current, but only until a row was once made current by the program (Return in
        // the search field does): after that, the tree of the next search would be entered with
        // no current row, and Right and Down would start from nowhere.
        // (The focus coming back from a menu, one opened on a row by the mouse, say, is not
        // the keyboard bringing it.)
        if (!currentIndex().isValid() && p_Event->reason() != Qt::MouseFocusReason &&
            p_Event->reason() != Qt::PopupFocusReason && topLevelItemCount() > 0) {
            const bool scrolls = hasAutoScroll();
            setAutoScroll(false);
            selectionModel()->setCurrentIndex(indexFromItem(topLevelItem(0)),
                                              QItemSelectionModel::NoUpdate);
            setAutoScroll(scrolls);
        }
        if (p_Event->reason() == Qt::PopupFocusReason && !currentIndex().isValid()) {
            // The item view too would make the first row current: it is told what the mouse
            // would tell it, which leaves the rows as they are.
            QFocusEvent returned(QEvent::FocusIn, Qt::MouseFocusReason);
            QTreeWidget::focusInEvent(&returned);
        } else {
            QTreeWidget::focusInEvent(p_Event);
        }
        QPointer<FocusAwareTree> self(this);
        QTimer::singleShot(0, this, [self]() {
            if (!self || !self->hasFocus() || !self->currentIndex().isValid())
                return;
            const bool scrolls = self->hasAutoScroll();
            self->setAutoScroll(false);
            self->QTreeWidget::currentChanged(self->currentIndex(), self->currentIndex());
            self->setAutoScroll(scrolls);
        });
    }
};

// A list widget that, like FocusAwareTree, reports a new current row as a focus change only while
// the reader is in the list. The book list's row is also set from outside it: a step across a
// book's edge, going to a place elsewhere. Qt's list view reports each such change as the focus
// moving to the new row, and a screen reader then says the book and believes the focus is in the
// list while it stayed on a button or in the search field. Moving through the list with the focus
// in it is reported as before.
class FocusAwareList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    void currentChanged(const QModelIndex& p_Current, const QModelIndex& p_Previous) override
    {
        if (hasFocus())
            QListWidget::currentChanged(p_Current, p_Previous);
        else
            QAbstractItemView::currentChanged(p_Current, p_Previous);
    }
};

// A label that holds one link, presented to assistive technology as that link rather than as a
// label (see AssistiveReport::installAccessibleKinds). Enter on the link opens it: the label's own
// keyboard link handling does that, once the form lets its links take the keyboard focus.
//
// By itself the label takes one stop of the Tab chain and its link a second one, and Backtab
// from the link finds the same link again. Reached by Tab or Backtab, the label puts the focus
// on its one link at once, and the next Tab or Backtab leaves it, so that the link is the one
// stop. (It holds a link by construction; a label without one would pass the focus on.)
class LinkLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    bool focusNextPrevChild(bool p_Next) override { return QFrame::focusNextPrevChild(p_Next); }

    void focusInEvent(QFocusEvent* p_Event) override
    {
        QLabel::focusInEvent(p_Event);
        if (p_Event->reason() == Qt::TabFocusReason || p_Event->reason() == Qt::BacktabFocusReason)
            QLabel::focusNextPrevChild(p_Event->reason() == Qt::TabFocusReason);
    }
};

#endif // QUORVANE_ACCESSIBLEWIDGETS_H
