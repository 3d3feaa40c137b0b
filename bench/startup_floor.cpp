// The least a start-up of this program can do: read the data file, decompress and decode it,
// parse it with a streaming reader into one object per book, chapter and verse, parented to a
// window with one label, and show that window. Timed beside the program by the ProcessStartUp
// benchmark.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <QXmlStreamReader>

namespace {

// A book, chapter or verse: its name, its text, and its children, as the program's own elements
// hold them.
class FloorElement : public QObject
{
public:
    FloorElement(const QString& p_Name, QObject* p_Parent) : QObject(p_Parent), m_Name(p_Name) {}
    void addChild(FloorElement* p_Child) { m_Children.append(p_Child); }
    const QString& name() const { return m_Name; }

    QStringList m_Texts;

private:
    QString m_Name;
    QList<FloorElement*> m_Children;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    auto* label = new QLabel(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(label);

    int elements = 0;
    {
        QString text;
        {
            QFile file(QStringLiteral("://data/bible.dat"));
            file.open(QIODevice::ReadOnly);
            text = QString::fromUtf8(qUncompress(file.readAll()));
        }
        // The text and the reader go once it has been read, as the program's own loader's do.
        QXmlStreamReader reader(text);
        FloorElement* book = nullptr;
        FloorElement* chapter = nullptr;
        reader.readNext();
        while (!reader.atEnd()) {
            if (reader.isStartElement()) {
                const auto name = reader.name();
                const QXmlStreamAttributes attributes = reader.attributes();
                if (name == QLatin1String("BOOK")) {
                    book = new FloorElement(attributes.value(QLatin1String("NAME")).toString(),
                                            &window);
                    ++elements;
                } else if (name == QLatin1String("CHAPTER") && book) {
                    chapter =
                        new FloorElement(book->name() + QLatin1Char(' ') +
                                             attributes.value(QLatin1String("NUMBER")).toString(),
                                         &window);
                    book->addChild(chapter);
                    ++elements;
                } else if (name == QLatin1String("VERSE") && chapter) {
                    auto* verse =
                        new FloorElement(chapter->name() + QLatin1Char(':') +
                                             attributes.value(QLatin1String("NUMBER")).toString(),
                                         &window);
                    verse->m_Texts.append(attributes.value(QLatin1String("TEXT")).toString());
                    chapter->addChild(verse);
                    ++elements;
                }
            }
            reader.readNext();
        }
    }
    label->setText(QString::number(elements));
    window.resize(732, 521);
    window.show();
    return application.exec();
}
