// Reads one image file the way the scanner does and prints each code found on
// a line of its own. The barcode tests run it as a child process, so that a
// reader that aborts fails one case instead of ending the whole test.
// Usage: barcode_probe <image file>

#include "BarcodeDecoder.h"
#include "ScannerController.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: barcode_probe <image file>\n";
        return 2;
    }
    QString error;
    const QImage image = ScannerController::readImageFile(arguments.at(1), &error);
    if (image.isNull()) {
        QTextStream(stderr) << error << '\n';
        return 3;
    }
    QTextStream out(stdout);
    for (const QString &code : BarcodeDecoder::decode(image))
        out << code << '\n';
    return 0;
}
