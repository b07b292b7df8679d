#include "FileChoice.h"
#include "FileSaver.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Saves a file as a person saves one from the client: where the save
// chooser starts, written by the client's saving helper. Prints the folder
// and the file, for the check of the folders a run of the demo saves in.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setApplicationName(QStringLiteral("Yarnelit"));
    const FileChoice choice;
    const QString folder = choice.startFolder(QStringLiteral("pdf"), QUrl()).toLocalFile();
    const QString file = QDir(folder).filePath(QStringLiteral("demo-kaydi.pdf"));
    FileSaver saver;
    if (!saver.save(QUrl::fromLocalFile(file), QByteArrayLiteral("%PDF-1.4\n%%EOF\n")))
        return 1;
    QTextStream(stdout) << "folder " << folder << "\nfile " << file << '\n';
    return 0;
}
