#ifndef QUORVANE_BIBLEELEMENT_H
#define QUORVANE_BIBLEELEMENT_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One node of the scripture tree: a book, a chapter or a verse. Which of the three it is follows
// only from where it sits. Every element is a QObject child of the main window, which deletes
// them all; the child list holds plain pointers and owns nothing.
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
    void addChild(BibleElement* p_Child) { m_Children.append(p_Child); }

private:
    QString m_Name;
    QStringList m_Texts;
    QList<BibleElement*> m_Children;
};

#endif // QUORVANE_BIBLEELEMENT_H
