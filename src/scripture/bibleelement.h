#ifndef QUORVANE_BIBLEELEMENT_H
#define QUORVANE_BIBLEELEMENT_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One node of the scripture tree: a book, a chapter or a verse. Which of the three it is follows
// only from where it sits. Every element is a QObject child of the main window, which deletes
// them all; the child list holds plain pointers and owns nothing. Each element also knows its
// place in the tree (its parent there and its position among its parent's children) and its
// number, so that nothing has to read them back out of its name.
class BibleElement : public QObject
{
    Q_OBJECT

public:
    explicit BibleElement(QObject* p_Parent);
    ~BibleElement() override;

    QString getName() const { return m_Name; }
    void setName(const QString& p_Name) { m_Name = p_Name; }

    void addText(QString p_Text) { m_Texts.append(std::move(p_Text)); }
    // Callers ask verse elements for index 0 only.
    QString getText(int p_Index) const { return m_Texts.at(p_Index); }
    int textCount() const { return m_Texts.size(); }

    const QList<BibleElement*>& getChildren() const { return m_Children; }
    // Makes this element p_Child's parent in the tree, at the end of its children.
    void addChild(BibleElement* p_Child)
    {
        p_Child->m_Parent = this;
        p_Child->m_Index = int(m_Children.size());
        m_Children.append(p_Child);
    }

    // The element above this one in the tree: a verse's chapter, a chapter's book; null for a
    // book. Not the QObject parent, which is the window for every element.
    BibleElement* getParent() const { return m_Parent; }
    // The position among the parent's children; for a book, its row in the book list.
    int getIndex() const { return m_Index; }
    void setIndex(int p_Index) { m_Index = p_Index; }
    // A chapter's or verse's label as a number when it is a plain number ("16"), 0 when it is
    // not ("7, 8", "24a") and for a book. The label itself is in the name.
    int getNumber() const { return m_Number; }
    void setNumber(int p_Number) { m_Number = p_Number; }

private:
    QString m_Name;
    QStringList m_Texts;
    QList<BibleElement*> m_Children;
    BibleElement* m_Parent = nullptr;
    int m_Index = 0;
    int m_Number = 0;
};

#endif // QUORVANE_BIBLEELEMENT_H
