#ifndef QUORVANE_WRAPPINGLABEL_H
#define QUORVANE_WRAPPINGLABEL_H

#include <QLabel>
#include <QSize>

class QTextDocument;

// A label whose text wraps between words and, where a word alone is wider than the label, inside
// the word: a long name in large type ("1 Thessalonians 5:23" at three times its size) breaks
// onto the next line instead of being cut at the page's edge or pushing out a scroll bar. Plain
// and rich text alike; everything else is a QLabel's, its accessible text included.
class WrappingLabel : public QLabel
{
public:
    using QLabel::QLabel;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int p_Width) const override;
    // The size a label asks for is kept as it is: the page's layout is made with it, and the
    // Windows build's fractional scaling finds a wider one in the layout of a text document.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* p_Event) override;

private:
    // The text laid out p_Width pixels wide.
    void layOut(QTextDocument& p_Document, qreal p_Width) const;
    // Margins and frame around the text, across and down.
    QSize frame() const;
};

#endif // QUORVANE_WRAPPINGLABEL_H
