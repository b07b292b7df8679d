#pragma once

#include <QUrl>

// Opens a web address or a saved file in the system's application for it: a
// PDF in the PDF reader, a workbook in the spreadsheet program, a page in the
// browser. The application object owns one and hands it to the controllers
// that offer to open what they saved; tests hand in one that records instead.
//
//     if (!opener->open(savedFile))
//         report(QStringLiteral("Dosya açılamadı; kaydedildiği klasörden açın."));
class FileOpener
{
public:
    FileOpener() = default;
    virtual ~FileOpener() = default;
    FileOpener(const FileOpener &) = delete;
    FileOpener &operator=(const FileOpener &) = delete;

    // Hands `target` to the system. False when the URL is not valid or no
    // application took it.
    virtual bool open(const QUrl &target);
};
