#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QUrl>

// Opens a web address or a saved file in the system's application for it: a
// PDF in the PDF reader, a workbook in the spreadsheet program, a page in the
// browser. The application object owns one, hands it to the controllers that
// offer to open what they saved and shows it to QML as `opener`; tests hand
// in one that records instead.
//
//     if (!opener->open(savedFile))
//         report(QStringLiteral("Dosya açılamadı; kaydedildiği klasörden açın."));
class FileOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden kullanılır")

public:
    explicit FileOpener(QObject *parent = nullptr);

    // Hands `target` to the system. False when the URL is not valid or no
    // application took it.
    Q_INVOKABLE virtual bool open(const QUrl &target);
};
