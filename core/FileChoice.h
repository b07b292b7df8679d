#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <QVariantMap>

// The file system side of the client's file chooser (FileChooser.qml): the
// folder it starts in, what a typed name stands for, and whether that file can
// be written (saving) or read (opening), with the sentence the chooser shows
// when it cannot. The rules are static functions; QML reaches them through
// the singleton.
//
//     const target = FileChoice.target(folder, "yeni-belge", "pdf", true)
//     // {"file": "file:///home/ayse/Belgeler/yeni-belge.pdf", "error": "",
//     //  "folder": false, "exists": false}
class FileChoice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // What a typed name stands for.
    struct Target
    {
        // The absolute path of the file, or of the folder to open.
        QString path;
        // A complete Turkish sentence when the name cannot be used.
        QString error;
        // An existing folder: the chooser opens it instead of choosing.
        bool isFolder = false;
        // Saving: a file of that name is already there.
        bool exists = false;
    };

    using QObject::QObject;

    // `typed` as the user typed it into the chooser showing `folder`: a name in
    // that folder, an absolute path, or a path from the home folder ("~/…").
    // Saving, `suffix` (without the dot) is added to a name that does not end
    // with it, and the folder must exist and take a new file; opening, the
    // file must exist. A name that is an existing folder opens that folder.
    static Target resolve(
        const QString &folder, const QString &typed, const QString &suffix, bool saving);

    // The first of `candidates` that is an existing folder; the root folder
    // when none is.
    static QString firstFolder(const QStringList &candidates);

    // The user's documents folder as the desktop names it (XDG user folders),
    // whether or not it exists.
    static QString documentsFolder();

    // `resolve` for QML: {"file": URL, "error": text, "folder": bool, "exists": bool}.
    Q_INVOKABLE QVariantMap target(
        const QUrl &folder, const QString &typed, const QString &suffix, bool saving) const;

    // Where a chooser starts: the folder of the last save of `kind` (empty for
    // none), else the folder of `proposedFile`, else the documents folder,
    // else the home folder; the first of them that exists.
    Q_INVOKABLE QUrl startFolder(const QString &kind, const QUrl &proposedFile) const;

    // Keeps the folder of `file` as the last save of `kind`.
    Q_INVOKABLE void remember(const QString &kind, const QUrl &file) const;

    // A save chooser chose `file` for a file of `kind`: its folder becomes the
    // kind's folder once the file was written there (`written`); until then,
    // and when the write fails, the kind keeps the folder it had.
    Q_INVOKABLE void expect(const QString &kind, const QUrl &file) const;
    // The saving helper wrote `target` (`ok`) or could not: a kind waiting
    // for that file keeps its folder, or goes on with the one it had.
    static void written(const QUrl &target, bool ok);

    // Where a saved file is, as a person reads it: the path of a local file,
    // else the address as it is.
    Q_INVOKABLE QString location(const QUrl &file) const;

    // The folder above `folder`; empty at the root.
    Q_INVOKABLE QUrl parentFolder(const QUrl &folder) const;

    // The local path of a file URL, for showing.
    Q_INVOKABLE QString localPath(const QUrl &url) const;
};
