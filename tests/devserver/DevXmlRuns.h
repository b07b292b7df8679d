#pragma once

#include <QByteArray>
#include <QIODevice>

// An XML document read on from another device, stopped at a run that no
// document of its kind has: character data, a tag (its attributes
// included), a comment, a processing instruction or a CDATA section longer
// than a bound. A reader that gets the document through it never holds
// more than that bound of one token: a text of megabytes is refused once
// its first bytes past the bound are read, before anything makes a string
// of it. Past the bound a read answers -1 and overlong() says so.
class DevXmlRuns : public QIODevice
{
public:
    // `source` must outlive the device.
    DevXmlRuns(QIODevice *source, qint64 longestRun);

    bool isSequential() const override { return true; }
    bool overlong() const { return m_overlong; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    enum class In { Text, Opening, Tag, Comment, Instruction, Section };

    QIODevice *const m_source;
    const qint64 m_longest;
    In m_in = In::Text;
    qint64 m_run = 0;
    // The first bytes after a '<', until they say what it opens.
    char m_opening[8] {};
    int m_opened = 0;
    // The last three bytes, for the end of a comment, instruction or section.
    quint32 m_last = 0;
    char m_quote = 0; // the quote of an attribute's value in a tag
    bool m_overlong = false;

    // Takes one byte of the document; false past the bound.
    bool take(char byte);
    bool tagByte(char byte);
};
