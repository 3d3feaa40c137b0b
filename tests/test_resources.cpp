#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <QtEndian>
#include <QtTest>
#include <algorithm>

// The compiled-in resource collection: every picture loads under both path forms the program
// writes, with the sizes, image counts and alpha it is drawn for; the pictures for scaled screens
// sit where Qt's high-density lookup finds them and show the same artwork; the data folder lists
// the one scripture file; the bookmark picture the form names is absent and fails silently.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictures_data();
    void pictures();
    void foldersHoldExactlyTheEntries();
    void highDensityPictures_data();
    void highDensityPictures();
    void dataFolderListsTheScriptureFile();
    void bookPictureShape_data();
    void bookPictureShape();
    void missingBookmarkIsSilentlyNull();
};

namespace {

const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

// What a PNG stream's header says about its pixels.
struct PngHeader
{
    int bitDepth = -1;
    int colourType = -1;
};

PngHeader pngHeader(const QByteArray& p_Data)
{
    PngHeader header;
    // Signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
    if (p_Data.size() >= 26 && p_Data.startsWith(PngSignature) && p_Data.mid(12, 4) == "IHDR") {
        header.bitDepth = static_cast<unsigned char>(p_Data.at(24));
        header.colourType = static_cast<unsigned char>(p_Data.at(25));
    }
    return header;
}

// One image as an icon file's directory and payload describe it.
struct IcoImage
{
    int width = 0;
    int height = 0;
    int bitCount = 0; // bits per pixel of a bitmap payload
    bool storedAsPng = false;
    PngHeader png;
};

// Reads the icon directory and looks at each image's payload; an empty list for a broken file.
QList<IcoImage> icoImages(const QByteArray& p_Data)
{
    QList<IcoImage> images;
    const auto* bytes = reinterpret_cast<const uchar*>(p_Data.constData());
    if (p_Data.size() < 6 || qFromLittleEndian<quint16>(bytes + 2) != 1)
        return images;
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    for (int i = 0; i < count; ++i) {
        const int entry = 6 + 16 * i;
        if (p_Data.size() < entry + 16)
            return {};
        const quint32 size = qFromLittleEndian<quint32>(bytes + entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(bytes + entry + 12);
        if (offset + size > quint32(p_Data.size()))
            return {};
        const QByteArray payload = p_Data.mid(int(offset), int(size));
        IcoImage image;
        // A stored 0 means 256.
        image.width = bytes[entry] == 0 ? 256 : bytes[entry];
        image.height = bytes[entry + 1] == 0 ? 256 : bytes[entry + 1];
        image.storedAsPng = payload.startsWith(PngSignature);
        if (image.storedAsPng)
            image.png = pngHeader(payload);
        else if (payload.size() >= 16)
            image.bitCount = qFromLittleEndian<quint16>(payload.constData() + 14);
        images.append(image);
    }
    return images;
}

struct Picture
{
    const char* name;
    QList<int> sizes; // square images of an icon file, in file order; empty for a PNG
    QSize pngSize;
};

const QList<Picture>& allPictures()
{
    static const QList<Picture> pictures = {
        {"the_book.png", {}, QSize(1024, 728)},
        {"main_icon.ico", {256, 128, 96, 64, 48, 32, 24, 16}, {}},
        {"Actions-help-about.ico", {256, 128, 96, 72, 64, 48, 32, 24, 16}, {}},
        {"logo.png", {}, QSize(322, 40)},
        {"minimize.ico", {32}, {}},
        {"exit.ico", {32}, {}},
        {"help.ico", {32}, {}},
        {"Actions-arrow-left.ico", {32, 24, 16}, {}},
        {"Actions-arrow-right.ico", {32, 24, 16}, {}},
        // For scaled screens: the sizes 125 %, 150 %, 175 % and 200 % ask for.
        {"the_book@2x.png", {}, QSize(2048, 1456)},
        {"minimize@2x.ico", {64, 56, 48, 40}, {}},
        {"exit@2x.ico", {64, 56, 48, 40}, {}},
        {"help@2x.ico", {64, 56, 48, 40}, {}},
        {"Actions-arrow-left@2x.ico", {32, 28, 24, 20}, {}},
        {"Actions-arrow-right@2x.ico", {32, 28, 24, 20}, {}},
    };
    return pictures;
}

// The largest image of a picture file, premultiplied: where a pixel is transparent its colour
// does not count.
QImage largestImage(const QString& p_Path)
{
    QImageReader reader(p_Path);
    QImage largest;
    for (int i = 0; i < qMax(1, reader.imageCount()); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.width() > largest.width())
            largest = image;
    }
    return largest.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// How far two pictures of one size differ: the mean absolute difference over all channels,
// alpha included, in levels of 255.
double meanDifference(const QImage& p_A, const QImage& p_B)
{
    double sum = 0;
    for (int y = 0; y < p_A.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(p_A.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(p_B.constScanLine(y));
        for (int x = 0; x < p_A.width(); ++x) {
            const QRgb a = rowA[x];
            const QRgb b = rowB[x];
            sum += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) +
                   qAbs(qBlue(a) - qBlue(b)) + qAbs(qAlpha(a) - qAlpha(b));
        }
    }
    return sum / (4.0 * p_A.width() * p_A.height());
}

QStringList g_Messages;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& p_Text)
{
    g_Messages.append(p_Text);
}

} // namespace

void TestResources::initTestCase()
{
    // Without the toolkit's ICO reader every icon of the program would draw nothing.
    QVERIFY2(QImageReader::supportedImageFormats().contains("ico"),
             "the ICO image-format plug-in (imageformats/libqico) is not installed");
}

void TestResources::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<int>>("icoSizes");
    QTest::addColumn<QSize>("pngSize");

    // The forms write one slash after the colon, start-up and the window frame two; both
    // must reach every entry.
    for (const char* prefix : {":/images/", "://images/"}) {
        for (const Picture& picture : allPictures()) {
            const QString path = QLatin1String(prefix) + QLatin1String(picture.name);
            QTest::newRow(qPrintable(path)) << path << picture.sizes << picture.pngSize;
        }
    }
}

void TestResources::pictures()
{
    QFETCH(QString, path);
    QFETCH(QList<int>, icoSizes);
    QFETCH(QSize, pngSize);
    const bool isIco = !icoSizes.isEmpty();

    // Stored as is: the pictures are compressed formats already.
    const QResource resource(path);
    QVERIFY(resource.isValid());
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();

    QImageReader reader(path);
    QCOMPARE(reader.format(), isIco ? QByteArray("ico") : QByteArray("png"));
    const QList<QSize> expected = [&] {
        QList<QSize> sizes;
        for (int size : icoSizes)
            sizes.append(QSize(size, size));
        if (!isIco)
            sizes.append(pngSize);
        return sizes;
    }();
    QCOMPARE(reader.imageCount(), expected.size());

    for (int i = 0; i < expected.size(); ++i) {
        if (i > 0)
            QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), expected.at(i));
        QVERIFY(image.hasAlphaChannel());
    }

    if (isIco) {
        // Every image a 32-bit bitmap with alpha, except the 256 one, which is an 8-bit RGBA PNG.
        const QList<IcoImage> images = icoImages(data);
        QCOMPARE(images.size(), icoSizes.size());
        for (int i = 0; i < images.size(); ++i) {
            const IcoImage& image = images.at(i);
            QCOMPARE(image.width, icoSizes.at(i));
            QCOMPARE(image.height, icoSizes.at(i));
            QCOMPARE(image.storedAsPng, image.width == 256);
            if (image.storedAsPng) {
                QCOMPARE(image.png.bitDepth, 8);
                QCOMPARE(image.png.colourType, 6);
            } else {
                QCOMPARE(image.bitCount, 32);
            }
        }
        // An icon built the way the forms build theirs offers every size of the file.
        QIcon icon;
        icon.addFile(path);
        QList<QSize> available = icon.availableSizes();
        QList<QSize> wanted = expected;
        const auto byWidth = [](const QSize& p_A, const QSize& p_B) {
            return p_A.width() < p_B.width();
        };
        std::sort(available.begin(), available.end(), byWidth);
        std::sort(wanted.begin(), wanted.end(), byWidth);
        QCOMPARE(available, wanted);
        QCOMPARE(icon.pixmap(expected.first()).size(), expected.first());
    } else {
        const PngHeader header = pngHeader(data);
        QCOMPARE(header.bitDepth, 8);
        QCOMPARE(header.colourType, 6); // RGBA
        QCOMPARE(QPixmap(path).size(), pngSize);
    }
}

void TestResources::foldersHoldExactlyTheEntries()
{
    QStringList names;
    for (const Picture& picture : allPictures())
        names.append(QLatin1String(picture.name));
    names.sort();
    QCOMPARE(QDir(QStringLiteral(":/images"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             names);
    QCOMPARE(QDir(QStringLiteral(":/data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("bible.dat")});

    const QResource data(QStringLiteral(":/data/bible.dat"));
    QVERIFY(data.isValid());
    QVERIFY(data.size() > 0);
    QCOMPARE(data.compressionAlgorithm(), QResource::NoCompression);
}

void TestResources::highDensityPictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("dense");
    QTest::addColumn<int>("detail"); // how much finer the dense picture's largest image is
    QTest::newRow("book") << "the_book.png"
                          << "the_book@2x.png" << 2;
    for (const char* tab : {"minimize", "exit", "help"})
        QTest::newRow(tab) << QStringLiteral("%1.ico").arg(QLatin1String(tab))
                           << QStringLiteral("%1@2x.ico").arg(QLatin1String(tab)) << 2;
    // The arrows' base file reaches 32 pixels already; their companion adds the sizes between.
    for (const char* arrow : {"Actions-arrow-left", "Actions-arrow-right"})
        QTest::newRow(arrow) << QStringLiteral("%1.ico").arg(QLatin1String(arrow))
                             << QStringLiteral("%1@2x.ico").arg(QLatin1String(arrow)) << 1;
}

void TestResources::highDensityPictures()
{
    QFETCH(QString, path);
    QFETCH(QString, dense);
    QFETCH(int, detail);
    // Qt's high-density lookup (icons, style sheets) looks for the name with "@2x" put before
    // the extension, in the same folder.
    const QString base = QStringLiteral(":/images/") + path;
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    const QString lookedFor = base.left(dot) + QStringLiteral("@2x") + base.mid(dot);
    QCOMPARE(lookedFor, QStringLiteral(":/images/") + dense);
    QVERIFY(QFile::exists(lookedFor));
    // A file named so is read as drawn for twice the density.
    QCOMPARE(QImageReader(lookedFor).read().devicePixelRatio(), 2.0);

    // The same artwork: brought down to the base's largest size, the dense picture matches it
    // but for the smoothing of edges. Another picture (another tab's colours, the other
    // arrow) differs by far more.
    const QImage original = largestImage(base);
    const QImage finer = largestImage(lookedFor);
    QCOMPARE(finer.width(), original.width() * detail);
    const QImage reduced =
        finer.scaled(original.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double difference = meanDifference(reduced, original);
    QVERIFY2(difference < 6.0, qPrintable(QStringLiteral("mean difference %1").arg(difference)));
}

void TestResources::dataFolderListsTheScriptureFile()
{
    // The book catalogue lists the folder exactly so.
    QDir folder(QStringLiteral("://data/"));
    QVERIFY(folder.exists());
    folder.setNameFilters({QStringLiteral("*.dat")});
    const QStringList names = folder.entryList();
    QCOMPARE(names, QStringList{QStringLiteral("bible.dat")});
    QVERIFY(QFile::exists(folder.filePath(names.first())));
}

void TestResources::bookPictureShape_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("scale"); // of the picture against the 1024 x 728 one
    QTest::newRow("100 %") << ":/images/the_book.png" << 1;
    QTest::newRow("for scaled screens") << ":/images/the_book@2x.png" << 2;
}

void TestResources::bookPictureShape()
{
    QFETCH(QString, path);
    QFETCH(int, scale);
    const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), QSize(1024, 728) * scale);
    // A pixel of the 1024 x 728 picture is scale x scale pixels here; at is its first.
    const auto at = [&](int p_X, int p_Y) { return picture.pixel(p_X * scale, p_Y * scale); };
    const auto alphaOf = [&](int p_X, int p_Y) {
        int most = 0;
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
                most = qMax(most, qAlpha(picture.pixel(p_X * scale + dx, p_Y * scale + dy)));
        return most;
    };

    // Above the cover, outside the arching page edges, the window is see-through: at both
    // outer corners and over the spine.
    for (int y = 0; y < 12; ++y) {
        for (int x : {0, 1, 511, 512, 1022, 1023})
            QVERIFY2(alphaOf(x, y) == 0, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
    // The arches rise to the top row over each page.
    QVERIFY(alphaOf(256, 0) > 0);
    QVERIFY(alphaOf(767, 0) > 0);
    QCOMPARE(alphaOf(0, 727), 0);
    QCOMPARE(alphaOf(1023, 727), 0);

    // Below the top rows everything is opaque but for the rounded corners of the cover.
    int stray = 0;
    const int corner = 8 * scale;
    for (int y = 12 * scale; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool inCorner = (x < corner || x >= picture.width() - corner) &&
                                  (y < 20 * scale || y >= picture.height() - corner);
            if (!inCorner && qAlpha(picture.pixel(x, y)) != 255)
                ++stray;
        }
    }
    QCOMPARE(stray, 0);

    // Blank near-white pages, darker towards the spine, on the reddish-brown cover.
    for (const QPoint& page : {QPoint(256, 364), QPoint(767, 364)}) {
        const QRgb pixel = at(page.x(), page.y());
        QVERIFY(qGray(pixel) >= 241 && qGray(pixel) <= 249);
        QCOMPARE(qRed(pixel), qBlue(pixel));
        QVERIFY(qGray(at(page.x() < 512 ? 505 : 518, 364)) < 241);
    }
    for (const QPoint& cover :
         {QPoint(6, 364), QPoint(1017, 364), QPoint(256, 722), QPoint(767, 722)})
        QCOMPARE(at(cover.x(), cover.y()), qRgb(132, 52, 0));
}

void TestResources::missingBookmarkIsSilentlyNull()
{
    g_Messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    const QString path = QStringLiteral(":/images/bookmark.ico");
    const bool exists = QFile::exists(path);
    const QImage image(path);
    const QPixmap pixmap(path);
    QIcon icon;
    icon.addFile(path);
    const QPixmap drawn = icon.pixmap(32, 32);
    qInstallMessageHandler(previous);

    QVERIFY(!exists);
    QVERIFY(image.isNull());
    QVERIFY(pixmap.isNull());
    QVERIFY(drawn.isNull());
    QVERIFY2(g_Messages.isEmpty(), qPrintable(g_Messages.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestResources)
#include "test_resources.moc"
