// Build-time tool: writes the program's icon as PNG files at the sizes the desktop's icon theme
// uses, from the Windows icon file that holds it.
//
//   quorvane_iconexport <icon.ico> <output folder> <size>...
//
// Writes <output folder>/<size>x<size>/quorvane.png for every size. A size the icon file holds is
// copied as it is; any other is scaled smoothly from the smallest larger image, or from the
// largest image when none is larger.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTextStream>
#include <algorithm>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream errors(stderr);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        errors << "usage: quorvane_iconexport <icon.ico> <output folder> <size>...\n";
        return 2;
    }

    QImageReader reader(arguments.at(1));
    QList<QImage> images;
    do {
        const QImage image = reader.read();
        if (!image.isNull() && image.width() == image.height())
            images.append(image.convertToFormat(QImage::Format_ARGB32));
    } while (reader.jumpToNextImage());
    if (images.isEmpty()) {
        errors << arguments.at(1) << ": no square image: " << reader.errorString() << '\n';
        return 1;
    }
    std::sort(images.begin(), images.end(),
              [](const QImage& a, const QImage& b) { return a.width() < b.width(); });

    for (int i = 3; i < arguments.size(); ++i) {
        bool valid = false;
        const int size = arguments.at(i).toInt(&valid);
        if (!valid || size <= 0) {
            errors << "not a size: " << arguments.at(i) << '\n';
            return 2;
        }
        auto source = std::find_if(images.cbegin(), images.cend(),
                                   [size](const QImage& image) { return image.width() >= size; });
        const QImage& chosen = source != images.cend() ? *source : images.last();
        const QImage icon =
            chosen.width() == size
                ? chosen
                : chosen.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

        const QString folder = arguments.at(2) + QStringLiteral("/%1x%1").arg(size);
        const QString path = folder + QStringLiteral("/quorvane.png");
        if (!QDir().mkpath(folder) || !icon.save(path, "PNG")) {
            errors << "cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
