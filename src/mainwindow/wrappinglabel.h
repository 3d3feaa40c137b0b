#ifndef QUORVANE_WRAPPINGLABEL_H
#define QUORVANE_WRAPPINGLABEL_H

#include <QFont>
#include <QLabel>
#include <QSize>
#include <QTextDocument>
#include <memory>

// A label whose text wraps between words and, where a word alone is wider than the label, inside
// the word: a long name in large type ("1 Thessalonians 5:23" at three times its size) breaks
// onto the next line instead of being cut at the page's edge or pushing out a scroll bar. Plain
// and rich text alike; everything else is a QLabel's, its accessible text included. The text is
// laid out once for each text, font and width, not again for every paint and height asked.
class WrappingLabel : public QLabel
{
public:
    using QLabel::QLabel;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int p_Width) const override;
    // Narrow: the text breaks wherever it has to.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* p_Event) override;

private:
    // The text laid out p_Width pixels wide; laid out again only when something it depends on
    // has changed since the last time.
    QTextDocument& layOut(qreal p_Width) const;
    // Margins and frame around the text, across and down.
    QSize frame() const;

    // The last layout and what it was made from.
    mutable std::unique_ptr<QTextDocument> m_Document;
    mutable QString m_LaidText;
    mutable QFont m_LaidFont;
    mutable qreal m_LaidWidth = -1;
    mutable int m_LaidFormat = -1;
    mutable int m_LaidAlignment = -1;
};

#endif // QUORVANE_WRAPPINGLABEL_H
