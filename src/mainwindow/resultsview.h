#ifndef QUORVANE_RESULTSVIEW_H
#define QUORVANE_RESULTSVIEW_H

#include "accessiblewidgets.h"

#include <QString>

// The result tree as it is drawn: its rows, and beneath them a line of its own that says what
// the tree holds ("12 verses in 3 books") or that the search is still running, so that a sighted
// reader sees the count without opening anything. An empty tree shows why it is empty in its
// own area ("No verses found", "Genesis 50 has 26 verses"). Both are drawn in the form's grey,
// the colour of a field's placeholder, and are no rows: the other parts, which read the rows,
// never meet them.
class ResultsView : public FocusAwareTree
{
public:
    explicit ResultsView(QWidget* p_Parent = nullptr);

    // What an empty tree says, drawn while it has no rows.
    void setEmptyNote(const QString& p_Note);
    QString emptyNote() const { return m_EmptyNote; }
    // The line beneath the rows.
    void setSummary(const QString& p_Summary);
    QString summary() const { return m_Summary; }
    // Whether the search is still running: the summary line then says so, quietly.
    void setRunning(bool p_Running);
    bool isRunning() const { return m_Running; }
    // The summary line as drawn.
    QString summaryShown() const;

protected:
    bool event(QEvent* p_Event) override;
    void paintEvent(QPaintEvent* p_Event) override;
    void changeEvent(QEvent* p_Event) override;
    // The view sets its margins for its header each time; the line beneath is added then.
    void updateGeometries() override;

private:
    void reserveSummaryLine();
    int summaryHeight() const;
    QRect summaryRect() const;

    QString m_EmptyNote;
    QString m_Summary;
    bool m_Running = false;
};

#endif // QUORVANE_RESULTSVIEW_H
