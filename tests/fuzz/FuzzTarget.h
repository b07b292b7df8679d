#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

// What every fuzz target sets up in its LLVMFuzzerInitialize.
//
// The largest input: libFuzzer makes no input over 4096 bytes unless it is
// told otherwise, so no size limit of a parser would ever be reached. Each
// target names a length above every limit of what it reads; it applies
// unless the command line gives its own -max_len.
//
// The ceiling samples: inputs exactly at each size ceiling and one byte
// past it, too large to keep in the repository. With
// YARNELIT_FUZZ_CEILING_SAMPLES naming a folder, the target writes them there
// and ends; scripts/fuzz.sh does that once and hands the folder to every run
// as a second corpus.
namespace FuzzTarget {

struct Sample
{
    QString name;
    QByteArray bytes;
};
using Samples = QList<Sample>;

inline void setUp(int *argc, char ***argv, size_t maxLen, const std::function<Samples()> &ceilingSamples)
{
    if (const char *folder = std::getenv("YARNELIT_FUZZ_CEILING_SAMPLES")) {
        const QDir dir(QString::fromLocal8Bit(folder));
        if (!dir.mkpath(QStringLiteral("."))) {
            std::fprintf(stderr, "fuzz: cannot make %s\n", folder);
            std::exit(1);
        }
        for (const Sample &sample : ceilingSamples()) {
            QFile file(dir.filePath(sample.name));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || file.write(sample.bytes) != sample.bytes.size()) {
                std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(file.fileName()));
                std::exit(1);
            }
        }
        std::exit(0);
    }

    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return;
    }
    // libFuzzer reads its flags after this call, from the arguments left here.
    static std::vector<char *> arguments;
    static QByteArray flag;
    flag = "-max_len=" + QByteArray::number(qulonglong(maxLen));
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, flag.data());
    arguments.push_back(nullptr);
    *argc = int(arguments.size() - 1);
    *argv = arguments.data();
}

// Notes in the log, once per process, that an input went past a limit, so a
// run shows that the limit was reached.
inline void pastLimit(const char *what)
{
    static QSet<QByteArray> noted;
    if (noted.contains(what))
        return;
    noted.insert(what);
    std::fprintf(stderr, "fuzz: input past the limit: %s\n", what);
}

// A property the parser promises broke: the run stops here and libFuzzer
// keeps the input.
inline void require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

// A file of the repository that a ceiling sample is built from: `folder` is
// YARNELIT_FUZZ_CORPUS or YARNELIT_TEST_FIXTURES.
inline QByteArray fileOf(const char *folder, const char *name)
{
    QFile file(QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fuzz: cannot read %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    return file.readAll();
}

// `text` padded with blanks to exactly `size` bytes.
inline QByteArray padded(const QByteArray &text, qsizetype size, char fill = ' ')
{
    return text + QByteArray(qMax<qsizetype>(0, size - text.size()), fill);
}

} // namespace FuzzTarget
