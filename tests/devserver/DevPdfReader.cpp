/*
 * Reads the text of a PDF back as lines, page by page. It finds the objects by searching the bytes
 * for the "obj" keyword rather than through a cross-reference table, walks from the catalog down
 * the page tree, runs each page's content to place pieces of text, and sorts those pieces into
 * lines. One lexer serves both the file's objects and the content streams. The index has to be
 * built before an object is looked up, and parsed objects stay in memory so that pointers to them
 * hold. The steps draw on shared allowances; the first limit met is recorded, ends the reading and
 * chooses the message of refusal.
 */
#include "DevPdfReader.h"

#include "DevZipStream.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// What reading a price list may cost. A small file can hold streams that
// unpack to gigabytes, values by the million, or a page that draws itself
// again and again: beyond a small allowance, a file may cost in proportion
// to what it weighs, as a long price list does, and no more. (The pages
// Qt's PDF writer makes unpack to some 23 bytes, and some 5 values, for
// each byte of the file.) A file past any of these is refused whole,
// before it costs more.
// One stream, or the contents of one page together, unpack to at most this.
const qint64 kStreamLimit = 4 * 1024 * 1024;
// The streams read (page contents, forms, object streams, fonts' maps),
// each time one is read, unpack to at most the allowance and as many bytes
// for each byte of the file, together, and never more than the ceiling.
const qint64 kUnpackedAllowance = 8 * 1024 * 1024;
// A file of 1 MB may unpack to 8 + 32 = 40 MB; from 7.75 MB on, the ceiling decides.
const qint64 kUnpackedPerByte = 32;
const qint64 kUnpackedCeiling = 256 * 1024 * 1024;
// The file's objects, and their values, all kept while it is read: at most
// the allowance and so many for each byte, and never more than the
// ceiling.
const int kObjectLimit = 500000;
const qint64 kObjectAllowance = 100000;
// With two values a byte, the ceiling of a million takes over at files of 450,000 bytes.
const qint64 kObjectValuesPerByte = 2;
const qint64 kObjectCeiling = 1000000;
// The values and operators of its contents and fonts' maps, and the codes
// its fonts give widths and letters to: at most the allowance and so many
// for each byte; and the texts placed on one page.
const qint64 kContentAllowance = 50000;
// No ceiling goes with this one: a file of 100,000 bytes gets 50,000 + 800,000 values, and a
// larger one in proportion.
const qint64 kContentValuesPerByte = 8;
const qint64 kPageTexts = 100000;
// A font's widths and map name at most this many codes, repeats included:
// twice as many as two bytes give.
const qint64 kFontCodes = 2 * 65536;
// A tree of exactly this many pages is read; one page more refuses the file.
const int kPageLimit = 2000;
// Arrays and dictionaries within one another, references to references.
const int kDepthLimit = 32;
// Forms drawn within forms, graphics states saved within one another.
const int kFormDepth = 4;
const int kSavedStates = 64;

// One value of the file: a number, a string, a name, an array, a
// dictionary, a reference to an object, or (in a content stream) an
// operator.
struct Value
{
    enum Kind { Null, Bool, Number, String, Name, Array, Dict, Ref, Operator };
    Kind kind = Null;
    // Also 1 or 0 for a Bool, and for an object with a stream the object's own number, the key to
    // where its data lies.
    double number = 0;
    QByteArray bytes; // a string's bytes, a name without its "/", an operator
    std::vector<Value> items; // an array's values
    // Kept in the order of the file, repeated keys included.
    std::vector<std::pair<QByteArray, Value>> entries; // a dictionary's
    // The number of the object a Ref points to. On a parsed object, -1 marks that a stream follows
    // its dictionary; a reference read from the file is never negative, so the two cannot be
    // confused.
    int ref = 0;

    // Of a repeated key the first entry wins. A value that is no dictionary has no entries, so
    // asking it for a key gives null too, and callers need not check the kind first.
    const Value *at(const char *key) const
    {
        for (const auto &entry : entries) {
            if (entry.first == key)
                return &entry.second;
        }
        return nullptr;
    }
    bool is(Kind wanted) const { return kind == wanted; }
};

// One lasting null value, for functions that return a reference and have nothing to point to.
const Value &none()
{
    static const Value empty;
    return empty;
}

bool whitespace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// These bytes end a name, number or keyword without belonging to it: "/Type/Page" is two names
// although no space parts them.
bool delimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{'
        || c == '}' || c == '/' || c == '%';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// How many values the lexers of one reading may still read, and whether
// one of them met values nested deeper than the reader follows.
struct Budget
{
    // May fall below zero, which is what marks the budget as spent: a budget of 5 gives five
    // values, and the sixth call fails.
    qint64 values = 0;
    bool tooDeep = false;

    // Nesting too deep counts as spent as well, so that lexers sharing the budget end at once; the
    // reader looks at `tooDeep` first to tell the two apart.
    bool spent() const { return values < 0 || tooDeep; }
    // Takes `count` values; false once the budget is spent.
    bool take(qint64 count)
    {
        values -= count;
        return !spent();
    }
};

// The values of a PDF's objects or of a content stream, one at a time,
// each taken from `budget`. Once the budget is spent, the lexer is at its
// end.
class Lexer
{
public:
    Lexer(const QByteArray &data, Budget *budget, qsizetype at = 0)
        : m_data(data)
        , m_budget(budget)
        , m_at(at)
    {
    }

    qsizetype position() const { return m_at; }
    void setPosition(qsizetype at) { m_at = at; }
    // Passes over blanks and comments first, so that a loop asking this does not go on to read an
    // empty value from trailing space.
    bool atEnd()
    {
        skip();
        return m_at >= m_data.size();
    }

    // The next value; with `references`, "1 0 R" is one reference.
    Value next(bool references = true, int depth = 0)
    {
        // Containers are read by recursion, and each call costs one value: a dictionary of two
        // entries costs five, one for itself and one for each key and each value.
        Value value;
        if (depth > kDepthLimit)
            m_budget->tooDeep = true;
        if (!m_budget->take(1)) {
            // Going to the end of the data is what stops the loops of the arrays and dictionaries
            // still open around this value; without it they would go on asking for more.
            m_at = m_data.size();
            return value;
        }
        // Closing marks without an opening one are passed over.
        char c = 0;
        // The comma runs skip() before each test, so blanks and comments between stray closing
        // marks are passed over too.
        while (skip(), m_at < m_data.size()) {
            c = m_data.at(m_at);
            if (c != ')' && c != '>' && c != ']' && c != '{' && c != '}')
                break;
            ++m_at;
        }
        // The end of the data gives a Null, the same as the keyword "null"; a caller that must
        // tell them apart looks at the position.
        if (m_at >= m_data.size())
            return value;
        if (c == '/') {
            ++m_at;
            value.kind = Value::Name;
            while (m_at < m_data.size() && !whitespace(m_data.at(m_at))
                && !delimiter(m_data.at(m_at))) {
                // "#" and two hex digits stand for one byte: "/A#42" is the name "AB", as 4 * 16 +
                // 2 = 66. A "#" without two hex digits after it stays as it is.
                if (m_data.at(m_at) == '#' && m_at + 2 < m_data.size()
                    && hexDigit(m_data.at(m_at + 1)) >= 0 && hexDigit(m_data.at(m_at + 2)) >= 0) {
                    value.bytes
                        += char(hexDigit(m_data.at(m_at + 1)) * 16 + hexDigit(m_data.at(m_at + 2)));
                    m_at += 3;
                } else {
                    value.bytes += m_data.at(m_at++);
                }
            }
            return value;
        }
        if (c == '(')
            return literal();
        // Has to be tested before the single "<", which would take a dictionary for a hex string.
        if (c == '<' && m_at + 1 < m_data.size() && m_data.at(m_at + 1) == '<') {
            m_at += 2;
            value.kind = Value::Dict;
            while (true) {
                skip();
                // Fewer than two bytes cannot hold the closing ">>", so a dictionary cut short
                // ends here with the entries read so far.
                if (m_at + 1 >= m_data.size())
                    break;
                if (m_data.at(m_at) == '>' && m_data.at(m_at + 1) == '>') {
                    m_at += 2;
                    break;
                }
                const Value key = next(references, depth + 1);
                // A value where a key belongs is dropped and the next one tried, so "<< 5 /A 1 >>"
                // still gives A its 1. A Null at the end of the data ends the loop instead, which
                // would otherwise never finish.
                if (!key.is(Value::Name)) {
                    if (key.is(Value::Null) && m_at >= m_data.size())
                        break;
                    continue;
                }
                value.entries.emplace_back(key.bytes, next(references, depth + 1));
            }
            return value;
        }
        if (c == '<') {
            ++m_at;
            value.kind = Value::String;
            // The first digit of a pair, waiting for its second; -1 when none is waiting. Bytes
            // that are no hex digits, line breaks among them, are passed over without disturbing
            // the pair.
            int high = -1;
            while (m_at < m_data.size() && m_data.at(m_at) != '>') {
                const int digit = hexDigit(m_data.at(m_at++));
                if (digit < 0)
                    continue;
                if (high < 0) {
                    high = digit;
                } else {
                    value.bytes += char(high * 16 + digit);
                    high = -1;
                }
            }
            // A last digit without a partner counts as if 0 followed: "<414>" gives the bytes 0x41
            // and 0x40.
            if (high >= 0)
                value.bytes += char(high * 16);
            // Steps over the ">". In a string that is never closed this leaves the position one
            // past the data, which the tests for the end, made with < and >=, allow for.
            ++m_at;
            return value;
        }
        if (c == '[') {
            ++m_at;
            value.kind = Value::Array;
            while (true) {
                skip();
                if (m_at >= m_data.size())
                    break;
                if (m_data.at(m_at) == ']') {
                    ++m_at;
                    break;
                }
                value.items.push_back(next(references, depth + 1));
            }
            return value;
        }
        // A number, or a keyword.
        const qsizetype start = m_at;
        const char *data = m_data.constData();
        const qsizetype size = m_data.size();
        while (m_at < size && !whitespace(data[m_at]) && !delimiter(data[m_at]))
            ++m_at;
        // Only a view of the bytes, so that a number costs no allocation; an operator's word is
        // copied further down.
        const QByteArrayView word(data + start, m_at - start);
        bool number = false;
        const double figure = word.toDouble(&number);
        // A word that starts like a number but does not parse, such as "-" or "--5", counts as 0.
        // Taken as an operator, it would make the caller drop the operands gathered so far.
        if (number || (!word.isEmpty() && (word.at(0) == '.' || word.at(0) == '-'))) {
            value.kind = Value::Number;
            value.number = number ? figure : 0;
            // Content streams pass `references` as false, since numbers there are plain operands.
            // The bounds on the figure let it be cast to int below.
            if (references && number && !word.contains('.') && figure >= 0 && figure <= INT_MAX) {
                // "12 0 R": a reference to object 12.
                const qsizetype back = m_at;
                skip();
                const qsizetype second = m_at;
                while (m_at < m_data.size() && m_data.at(m_at) >= '0' && m_data.at(m_at) <= '9')
                    ++m_at;
                if (m_at > second) {
                    skip();
                    // The R has to stand alone, so a longer word that starts with R leaves the
                    // number a number. The middle figure, the generation, is read over and not
                    // kept.
                    if (m_at < m_data.size() && m_data.at(m_at) == 'R'
                        && (m_at + 1 >= m_data.size() || whitespace(m_data.at(m_at + 1))
                            || delimiter(m_data.at(m_at + 1)))) {
                        ++m_at;
                        value.kind = Value::Ref;
                        value.ref = int(figure);
                        return value;
                    }
                }
                // No reference after all: back to just behind the first number, so that "12 0 5"
                // comes out as three values.
                m_at = back;
            }
            return value;
        }
        if (word == "true" || word == "false") {
            value.kind = Value::Bool;
            value.number = word == "true";
        } else if (word == "null") {
            value.kind = Value::Null;
        } else {
            // Any other word is an operator here, "obj" and "stream" in the file's objects as well
            // as "Tj" in a page's content.
            value.kind = Value::Operator;
            value.bytes = word.toByteArray();
            if (word.isEmpty())
                ++m_at;
        }
        return value;
    }

    // Skips an inline image's data after its "ID", up to its "EI".
    void skipInlineImage()
    {
        // Passes the single blank after "ID", and so also makes sure that a byte stands before
        // `at` for the test below.
        qsizetype at = m_at + 1;
        while (at + 2 < m_data.size()) {
            at = m_data.indexOf("EI", at);
            if (at < 0) {
                m_at = m_data.size();
                return;
            }
            // The picture's bytes may hold "EI" by chance, so it counts only with a blank before
            // it and a blank or the end of the data after it.
            if (whitespace(m_data.at(at - 1))
                && (at + 2 >= m_data.size() || whitespace(m_data.at(at + 2)))) {
                m_at = at + 2;
                return;
            }
            at += 2;
        }
        // Without an "EI" the rest of the content is given up as picture data.
        m_at = m_data.size();
    }

private:
    void skip()
    {
        const char *data = m_data.constData();
        const qsizetype size = m_data.size();
        while (m_at < size) {
            const char c = data[m_at];
            if (whitespace(c)) {
                ++m_at;
            } else if (c == '%') {
                // A comment runs to the end of its line. A "%" inside a string is not affected, as
                // strings are read byte by byte without coming through here.
                while (m_at < size && data[m_at] != '\n' && data[m_at] != '\r')
                    ++m_at;
            } else {
                break;
            }
        }
    }

    Value literal()
    {
        // Parentheses that pair up within the string belong to it: "(a(b)c)" gives "a(b)c", and
        // only the ")" that brings the depth back to 0 ends it.
        Value value;
        value.kind = Value::String;
        ++m_at;
        int depth = 1;
        while (m_at < m_data.size()) {
            char c = m_data.at(m_at++);
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0)
                    break;
            } else if (c == '\\' && m_at < m_data.size()) {
                c = m_data.at(m_at++);
                switch (c) {
                case 'n':
                    c = '\n';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'b':
                    c = '\b';
                    break;
                case 'f':
                    c = '\f';
                    break;
                case '\r':
                    // A backslash before a line break joins the two lines and adds nothing to the
                    // string; CR and LF together are one break.
                    if (m_at < m_data.size() && m_data.at(m_at) == '\n')
                        ++m_at;
                    continue;
                case '\n':
                    continue;
                default:
                    // One to three octal digits make a byte: "\101" is 64 + 1 = 65, an "A". For
                    // other characters the backslash just falls away, so "\(" adds a parenthesis
                    // without changing the depth.
                    if (c >= '0' && c <= '7') {
                        int code = c - '0';
                        for (int i = 0; i < 2 && m_at < m_data.size() && m_data.at(m_at) >= '0'
                             && m_data.at(m_at) <= '7';
                             ++i)
                            code = code * 8 + (m_data.at(m_at++) - '0');
                        c = char(code);
                    }
                    break;
                }
            }
            value.bytes += c;
        }
        return value;
    }

    // A reference, not a copy: the byte array has to outlive the lexer, so callers keep it in a
    // variable of their own while they read.
    const QByteArray &m_data;
    Budget *m_budget;
    qsizetype m_at = 0;
};

// A 2D transform as PDF writes it: [a b c d e f].
struct Matrix
{
    // Starts as the transform that changes nothing. A point x, y lands at a*x + c*y + e, b*x + d*y
    // + f.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // This transform, then `then`.
    Matrix times(const Matrix &then) const
    {
        // The order matters: moving by 10, 20 and then doubling puts the origin at 20, 40, whereas
        // doubling first and then moving puts it at 10, 20.
        return { a * then.a + b * then.c, a * then.b + b * then.d, c * then.a + d * then.c,
            c * then.b + d * then.d, e * then.a + f * then.c + then.e,
            e * then.b + f * then.d + then.f };
    }
    static Matrix of(const std::vector<Value> &operands)
    {
        // Too few operands leave things where they are. Of more than six, the last six count, as
        // operands stand right before their operator.
        if (operands.size() < 6)
            return {};
        const auto n = [&operands](size_t i) { return operands[operands.size() - 6 + i].number; };
        return { n(0), n(1), n(2), n(3), n(4), n(5) };
    }
};

QString glyphLetter(const QByteArray &name)
{
    // Built on the first call and kept. The table is tried first, then a name of a single
    // character stands for itself, then the "uni" form; an empty result tells the caller that the
    // name is unknown.
    static const QHash<QByteArray, QString> names = [] {
        QHash<QByteArray, QString> table;
        const struct
        {
            const char *name;
            char16_t letter;
        } known[] = { { "space", u' ' }, { "exclam", u'!' }, { "quotedbl", u'"' },
            { "numbersign", u'#' }, { "dollar", u'$' }, { "percent", u'%' }, { "ampersand", u'&' },
            { "quotesingle", u'\'' }, { "parenleft", u'(' }, { "parenright", u')' },
            { "asterisk", u'*' }, { "plus", u'+' }, { "comma", u',' }, { "hyphen", u'-' },
            { "minus", u'-' }, { "period", u'.' }, { "slash", u'/' }, { "zero", u'0' },
            { "one", u'1' }, { "two", u'2' }, { "three", u'3' }, { "four", u'4' }, { "five", u'5' },
            { "six", u'6' }, { "seven", u'7' }, { "eight", u'8' }, { "nine", u'9' },
            { "colon", u':' }, { "semicolon", u';' }, { "less", u'<' }, { "equal", u'=' },
            { "greater", u'>' }, { "question", u'?' }, { "at", u'@' }, { "bracketleft", u'[' },
            { "backslash", u'\\' }, { "bracketright", u']' }, { "underscore", u'_' },
            { "braceleft", u'{' }, { "bar", u'|' }, { "braceright", u'}' }, { "Euro", u'€' },
            { "sterling", u'£' }, { "degree", u'°' }, { "multiply", u'×' }, { "endash", u'–' },
            { "emdash", u'—' }, { "bullet", u'•' }, { "ellipsis", u'…' },
            { "periodcentered", u'·' }, { "scedilla", u'ş' }, { "Scedilla", u'Ş' },
            { "gbreve", u'ğ' }, { "Gbreve", u'Ğ' }, { "dotlessi", u'ı' }, { "Idotaccent", u'İ' },
            { "Idot", u'İ' }, { "odieresis", u'ö' }, { "Odieresis", u'Ö' }, { "udieresis", u'ü' },
            { "Udieresis", u'Ü' }, { "ccedilla", u'ç' }, { "Ccedilla", u'Ç' },
            { "twosuperior", u'²' }, { "threesuperior", u'³' }, { "quoteright", u'’' },
            { "quoteleft", u'‘' } };
        for (const auto &entry : known)
            table.insert(entry.name, QString(QChar(entry.letter)));
        return table;
    }();
    if (names.contains(name))
        return names.value(name);
    if (name.size() == 1)
        return QString::fromLatin1(name);
    if (name.startsWith("uni") && name.size() >= 7) {
        bool ok = false;
        // The four hex digits after "uni" are the letter's code: "uni011F" is ğ. Digits after
        // these are ignored.
        const uint code = name.mid(3, 4).toUInt(&ok, 16);
        if (ok)
            return QString(QChar(code));
    }
    return {};
}

// The letters of codes 0x80 to 0x9F in Windows' Western encoding.
char16_t windowsLetter(uchar code)
{
    // A 0 marks a code without a letter, which comes out as U+FFFD: 0x81 has none, while 0x80 is
    // €. Codes outside this range are the same as in Unicode.
    static const char16_t high[32] = { u'€', 0, u'‚', u'ƒ', u'„', u'…', u'†', u'‡', u'ˆ', u'‰',
        u'Š', u'‹', u'Œ', 0, u'Ž', 0, 0, u'‘', u'’', u'“', u'”', u'•', u'–', u'—', u'˜', u'™', u'š',
        u'›', u'œ', 0, u'ž', u'Ÿ' };
    if (code >= 0x80 && code <= 0x9F)
        return high[code - 0x80] ? high[code - 0x80] : char16_t(0xFFFD);
    return char16_t(code);
}

// What a font tells of its codes: their length, their letters and widths.
struct Font
{
    // How many bytes of a shown string make up one code; the font's own map can change it.
    int codeLength = 1;
    QHash<uint, QString> letters;
    QHash<uint, double> widths; // in thousandths of the text size
    // Half the text size, for codes whose width the font does not give; a composite font gets its
    // own default instead.
    double defaultWidth = 500;
    bool mapped = false; // the letters come from the font's own map
    qint64 named = 0; // codes its widths and map named, repeats included

    // The letters of `code` added to `text`.
    void addLetter(uint code, QString *text) const
    {
        // Once a font has a map of its own, a code missing from it is not guessed at from the
        // Windows encoding. It shows as U+FFFD, so that a reader of the line sees that a letter
        // stood there.
        const auto known = letters.constFind(code);
        if (known != letters.cend())
            *text += *known;
        else if (codeLength == 1 && !mapped)
            *text += QChar(windowsLetter(uchar(code)));
        else
            *text += QChar(0xFFFD);
    }
    double width(uint code) const { return widths.value(code, defaultWidth); }
};

// A piece of text placed on a page.
struct Piece
{
    // Where the text starts and ends, and its baseline, in the page's coordinates, with all
    // transforms applied; the size is scaled likewise and serves as the measure for gaps and line
    // heights.
    double x0 = 0;
    double x1 = 0;
    double y = 0;
    double size = 10;
    QString text;
};

// The operators of a content stream that place text, by what they do.
enum class Operator {
    Other,
    Save, // q
    Restore, // Q
    Transform, // cm
    BeginText, // BT
    CharSpacing, // Tc
    WordSpacing, // Tw
    Scale, // Tz
    Leading, // TL
    Rise, // Ts
    Font, // Tf
    Move, // Td
    MoveLeading, // TD
    Matrix, // Tm
    NextLine, // T*
    Show, // Tj
    NextLineShow, // '
    SpacedShow, // "
    ShowArray, // TJ
    ImageData, // ID
    Draw, // Do
};

Operator operatorOf(const QByteArray &name)
{
    static const QHash<QByteArray, Operator> operators {
        { "q", Operator::Save },
        { "Q", Operator::Restore },
        { "cm", Operator::Transform },
        { "BT", Operator::BeginText },
        { "Tc", Operator::CharSpacing },
        { "Tw", Operator::WordSpacing },
        { "Tz", Operator::Scale },
        { "TL", Operator::Leading },
        { "Ts", Operator::Rise },
        { "Tf", Operator::Font },
        { "Td", Operator::Move },
        { "TD", Operator::MoveLeading },
        { "Tm", Operator::Matrix },
        { "T*", Operator::NextLine },
        { "Tj", Operator::Show },
        { "'", Operator::NextLineShow },
        { "\"", Operator::SpacedShow },
        { "TJ", Operator::ShowArray },
        { "ID", Operator::ImageData },
        { "Do", Operator::Draw },
    };
    // Operators that place no text become Other, for which the caller does nothing but drop the
    // operands.
    return operators.value(name, Operator::Other);
}

// `figure` as a whole number from 0 to `most`, or -1.
qint64 wholeNumber(double figure, qint64 most)
{
    // The range is checked while the figure is still a double, because casting one too large for
    // the type is undefined. A fraction is cut off, so 3.7 gives 3, and a NaN fails the comparison
    // and gives -1.
    return figure >= 0 && figure <= double(most) ? qint64(figure) : -1;
}

// Where `word` stands in `data`, from the start.
std::vector<qsizetype> positionsOf(const QByteArray &data, const char *word)
{
    // Found from front to back, so the positions are in rising order, which the binary search in
    // firstFrom relies on.
    std::vector<qsizetype> found;
    for (qsizetype at = data.indexOf(word); at >= 0; at = data.indexOf(word, at + 1))
        found.push_back(at);
    return found;
}

// The first of `positions` (in order) at `from` or after, or -1.
qsizetype firstFrom(const std::vector<qsizetype> &positions, qsizetype from)
{
    // A search in the prepared list instead of the file: otherwise each object without an end mark
    // would mean reading on to the end of the file, and many of them would make the time grow with
    // the square of its size.
    const auto it = std::lower_bound(positions.begin(), positions.end(), from);
    return it == positions.end() ? -1 : *it;
}

// One reading of one file. It keeps a reference to the bytes, and its limits are used up as it
// goes, so each file gets a reader of its own.
class Reader
{
public:
    explicit Reader(const QByteArray &file)
        : m_file(file)
        , m_objectEnds(positionsOf(file, "endobj"))
        , m_streamEnds(positionsOf(file, "endstream"))
    {
        // For a file of 10,000 bytes this gives 120,000 values for objects, 130,000 for contents,
        // and 8,388,608 + 320,000 bytes to unpack.
        m_objectBudget.values
            = qMin(kObjectCeiling, kObjectAllowance + kObjectValuesPerByte * file.size());
        m_contentBudget.values = kContentAllowance + kContentValuesPerByte * file.size();
        m_unpacked = qMin(kUnpackedCeiling, kUnpackedAllowance + kUnpackedPerByte * file.size());
    }

    bool read(QList<QStringList> *pages, QString *error)
    {
        // Pages read before a limit was met are thrown away, so the caller gets the whole document
        // or nothing; `error` is written only on refusal.
        if (!readPages(pages)) {
            pages->clear();
            *error = refusal();
            return false;
        }
        return true;
    }

private:
    enum class Limit { None, Damaged, Encrypted, Stream, Unpacked, Values, Pages };

    // Whether a limit was met: then nothing more is read.
    bool stopped()
    {
        // Tested before spent(), which is true for deep nesting too and would otherwise report
        // such a file as too complex.
        if (m_limit == Limit::None && (m_objectBudget.tooDeep || m_contentBudget.tooDeep))
            m_limit = Limit::Damaged;
        if (m_limit == Limit::None && (m_objectBudget.spent() || m_contentBudget.spent()))
            m_limit = Limit::Values;
        return m_limit != Limit::None;
    }
    bool stop(Limit limit)
    {
        // The first limit met stays, since later ones tend to follow from it. The result is false
        // whatever happens, so that a caller can stop and return failure in one statement.
        if (!stopped())
            m_limit = limit;
        return false;
    }

    QString refusal() const
    {
        // The messages are shown to the user, hence in Turkish. A file without a catalog and one
        // nested too deep share the general message at the end.
        switch (m_limit) {
        case Limit::Encrypted:
            return QStringLiteral("PDF şifreli; şifresiz bir kopyasını seçin.");
        case Limit::Stream:
            return QStringLiteral("PDF'deki bir akış veya sayfa açıldığında %1 MB sınırını "
                                  "aşıyor; fiyat listesini yeniden oluşturun.")
                .arg(kStreamLimit / (1024 * 1024));
        case Limit::Unpacked:
            return QStringLiteral("PDF'nin içeriği açıldığında dosyanın boyutuna göre çok "
                                  "büyüyor; fiyat listesini yeniden oluşturun.");
        case Limit::Values:
            return QStringLiteral("PDF okunamayacak kadar karmaşık; fiyat listesini bölerek "
                                  "gönderin.");
        case Limit::Pages:
            return QStringLiteral("PDF'de en fazla %1 sayfa okunur; fiyat listesini bölerek "
                                  "gönderin.")
                .arg(kPageLimit);
        case Limit::None:
        case Limit::Damaged:
            break;
        }
        return QStringLiteral("PDF dosyası bozuk veya okunamıyor.");
    }

    bool readPages(QList<QStringList> *pages)
    {
        // Has to come first: object() finds nothing until the offsets are known.
        index();
        const Value *catalog = nullptr;
        for (auto it = m_offsets.cbegin(); it != m_offsets.cend() && !catalog && !stopped(); ++it) {
            // The reference stays good after the loop, because parsed objects are held through
            // pointers and are not removed.
            const Value &object = this->object(it.key());
            // A cross-reference stream is an object whose dictionary carries the trailer's keys,
            // so an Encrypt entry can turn up in an object met on the way to the catalog.
            if (object.at("Encrypt"))
                return stop(Limit::Encrypted);
            const Value *type = object.at("Type");
            if (object.is(Value::Dict) && type && type->bytes == "Catalog")
                catalog = &object;
        }
        // A classic trailer is no object and so is not in the index; it is looked for in the raw
        // bytes, after the last "trailer".
        if (m_file.contains("/Encrypt")) {
            const qsizetype trailer = m_file.lastIndexOf("trailer");
            if (trailer >= 0 && m_file.indexOf("/Encrypt", trailer) >= 0)
                return stop(Limit::Encrypted);
        }
        // If a limit was already met, stop() keeps that one, so "damaged" is reported only when
        // nothing else explains the missing catalog.
        if (stopped() || !catalog)
            return stop(Limit::Damaged);
        std::vector<std::pair<const Value *, const Value *>> found; // page, resources
        QSet<int> seen;
        collect(resolve(catalog->at("Pages")), nullptr, &found, &seen, 0);
        for (const auto &[page, resources] : found) {
            if (stopped())
                break;
            // A page without text adds an empty list, so that the place in `pages` still matches
            // the page's number.
            pages->append(lines(*page, resources));
        }
        return !stopped();
    }

    // Where each object starts, the later of two with the same number.
    void index()
    {
        qsizetype at = 0;
        while ((at = m_file.indexOf("obj", at)) >= 0) {
            const qsizetype keyword = at;
            at += 3;
            // The keyword has to end here: "obj<<" counts, a longer word such as "object" does
            // not.
            if (at < m_file.size() && !whitespace(m_file.at(at)) && !delimiter(m_file.at(at)))
                continue;
            qsizetype p = keyword - 1;
            // Walks back from the keyword. In "12 0 obj" it passes the blank, the 0, another blank
            // and then the 12; a step that finds no digits means this was no object. "endobj"
            // drops out earlier, as no blank stands before its "obj".
            const auto digitsBack = [this, &p] {
                const qsizetype end = p;
                while (p >= 0 && m_file.at(p) >= '0' && m_file.at(p) <= '9')
                    --p;
                return end - p;
            };
            if (p < 0 || !whitespace(m_file.at(p)))
                continue;
            while (p >= 0 && whitespace(m_file.at(p)))
                --p;
            if (digitsBack() == 0 || p < 0 || !whitespace(m_file.at(p)))
                continue;
            while (p >= 0 && whitespace(m_file.at(p)))
                --p;
            const qsizetype numberEnd = p;
            if (digitsBack() == 0)
                continue;
            const int number = m_file.mid(p + 1, numberEnd - p).toInt();
            // The offset kept is the one just behind "obj", where the object's value begins.
            m_offsets.insert(number, at);
            if (m_offsets.size() > kObjectLimit) {
                stop(Limit::Values);
                return;
            }
            // What a stream holds is no object, whatever its bytes read.
            const qsizetype end = firstFrom(m_objectEnds, at);
            // Goes on behind the six letters of "endobj". An object without one is searched from
            // its keyword on.
            if (end > at)
                at = end + 6;
        }
        // Objects kept in object streams: where each starts in its
        // stream's data, which is unpacked once.
        const QList<int> ids = m_offsets.keys();
        for (const int id : ids) {
            if (stopped())
                return;
            // This parses each object in the index, so the values of the whole file are paid for
            // here, whether a page uses them or not.
            const Value &stream = object(id);
            const Value *type = stream.at("Type");
            if (!type || type->bytes != "ObjStm")
                continue;
            const QByteArray data = decoded(stream);
            m_objectStreams.insert(id, data);
            // A count or start out of range becomes -1: the loop then does not run, or each entry
            // is passed over.
            const qint64 count = wholeNumber(number(stream.at("N")), kObjectLimit);
            const qint64 first = wholeNumber(number(stream.at("First")), data.size());
            // The data opens with pairs of object number and offset, counted from First: with
            // First 20, "11 0 12 35" puts object 11 at 20 and object 12 at 55.
            Lexer header(data, &m_objectBudget);
            for (int i = 0; i < count && !header.atEnd(); ++i) {
                const int inside = int(wholeNumber(header.next(false).number, INT_MAX));
                const qint64 offset = wholeNumber(header.next(false).number, data.size());
                // An object that stands in the file by itself is preferred to a packed one, and an
                // offset outside the data is passed over, since a lexer is later started there.
                if (inside < 0 || m_offsets.contains(inside) || m_packed.contains(inside)
                    || first < 0 || offset < 0 || first + offset >= data.size())
                    continue;
                m_packed.insert(inside, { id, first + offset });
                if (m_offsets.size() + m_packed.size() > kObjectLimit) {
                    stop(Limit::Values);
                    return;
                }
            }
        }
    }

    // A missing entry reads as 0, as does a value that is no number, unless it is a Bool or a
    // stream.
    static double number(const Value *value) { return value ? value->number : 0; }

    const Value &object(int number)
    {
        // Each object is parsed once, on first use, and paid for once.
        if (m_objects.contains(number))
            return *m_objects.value(number);
        auto parsed = std::make_shared<Value>();
        m_objects.insert(number, parsed); // a loop reads it as null
        if (m_offsets.contains(number)) {
            Lexer lexer(m_file, &m_objectBudget, m_offsets.value(number));
            *parsed = lexer.next();
            // A second lexer looks at the word behind the value; if it is "stream", the data
            // begins after that word's line break.
            Lexer after(m_file, &m_objectBudget, lexer.position());
            const Value keyword = after.next(false);
            if (keyword.is(Value::Operator) && keyword.bytes == "stream") {
                qsizetype start = after.position();
                if (start < m_file.size() && m_file.at(start) == '\r')
                    ++start;
                if (start < m_file.size() && m_file.at(start) == '\n')
                    ++start;
                const Value *given = parsed->at("Length");
                // The length may itself be a reference, which comes back into object() for another
                // number; `parsed` is held by a shared pointer, so the table may grow meanwhile.
                const Value &length = given ? resolve(*given) : none();
                qsizetype size = wholeNumber(length.number, m_file.size());
                const qsizetype end = firstFrom(m_streamEnds, start + qMax<qsizetype>(size, 0));
                // The stated length is believed only if "endstream" begins at most 4 bytes after
                // it, which leaves room for a line break. With data at 100 and a length of 50 it
                // has to begin from 150 to 154; otherwise the data runs to the first "endstream",
                // or to the end of the file.
                if (!length.is(Value::Number) || size < 0 || start + size > m_file.size() || end < 0
                    || end > start + size + 4) {
                    const qsizetype found = firstFrom(m_streamEnds, start);
                    size = found < 0 ? m_file.size() - start : found - start;
                }
                m_streams.insert(number, { start, size });
                // Turns the value into a handle for decoded(), which checks `ref` for -1 and looks
                // up the data by `number`.
                parsed->number = number; // the key of its data
                parsed->ref = -1;
            }
        } else if (m_packed.contains(number)) {
            const auto [stream, at] = m_packed.value(number);
            // Held in a variable because the lexer keeps only a reference. No check for a stream
            // follows, as a packed object cannot have one.
            const QByteArray data = m_objectStreams.value(stream);
            Lexer lexer(data, &m_objectBudget, at);
            *parsed = lexer.next();
        }
        // A number found neither in the file nor in an object stream stays Null, so a dangling
        // reference reads as null.
        return *parsed;
    }

    const Value &resolve(const Value &value, int depth = 0)
    {
        // Follows a reference to a reference up to the depth limit. Beyond that it gives back the
        // Ref itself, which has no entries or items and so reads as empty.
        if (value.is(Value::Ref) && depth < kDepthLimit)
            return resolve(object(value.ref), depth + 1);
        return value;
    }
    // Null stays null, so the result of at() can be passed in without a check.
    const Value *resolve(const Value *value) { return value ? &resolve(*value) : nullptr; }

    // A stream's data with its filters undone; empty when a filter is one
    // this reader does not know. Every byte of it, each time it is read, is
    // taken from what the document may unpack.
    QByteArray decoded(const Value &stream)
    {
        if (stream.ref != -1 || stopped())
            return {};
        const auto [start, size] = m_streams.value(int(stream.number));
        // The stream's bytes where the file holds them.
        QByteArray data = QByteArray::fromRawData(m_file.constData() + start, size);
        const Value &filter = resolve(stream.at("Filter") ? *stream.at("Filter") : none());
        std::vector<QByteArray> filters;
        if (filter.is(Value::Name))
            filters.push_back(filter.bytes);
        // A single name has no items and an array no name, so one of the two ways fills the list.
        // The filters are undone in the order given.
        for (const Value &item : filter.items)
            filters.push_back(item.bytes);
        for (const QByteArray &name : filters) {
            if (name == "FlateDecode" || name == "Fl")
                data = inflated(data);
            else if (name == "ASCIIHexDecode" || name == "AHx")
                data = QByteArray::fromHex(data.left(data.indexOf('>')));
            else
                return {};
            // The output of each filter is charged, so a stream packed twice pays for both steps.
            // An unfiltered stream pays for its plain size once, below.
            if (!spendUnpacked(data.size()))
                return {};
        }
        if (filters.empty() && !spendUnpacked(data.size()))
            return {};
        return data;
    }

    bool spendUnpacked(qint64 bytes)
    {
        m_unpacked -= bytes;
        return m_unpacked >= 0 || stop(Limit::Unpacked);
    }

    // `packed` unpacked as far as one stream and the document may still
    // unpack, and not a byte further: a stream that would unpack further
    // stops the reading.
    QByteArray inflated(const QByteArray &packed)
    {
        // Settled before unpacking: whichever bound is the lower is the one that will be hit, and
        // this chooses between the two messages.
        const bool streamLimited = kStreamLimit < m_unpacked;
        DevZipStream stream(packed, qMin(kStreamLimit, m_unpacked));
        QByteArray out;
        char chunk[65536];
        for (qint64 n = stream.read(chunk, sizeof(chunk)); n > 0;
             n = stream.read(chunk, sizeof(chunk)))
            out.append(chunk, qsizetype(n));
        if (stream.tooLarge()) {
            stop(streamLimited ? Limit::Stream : Limit::Unpacked);
            return {};
        }
        // What was unpacked before damage is still the page's text.
        return out;
    }

    void collect(const Value *node, const Value *resources,
        std::vector<std::pair<const Value *, const Value *>> *found, QSet<int> *seen, int depth)
    {
        if (!node || !node->is(Value::Dict) || depth > kDepthLimit || stopped())
            return;
        // Resources come down the tree: a page without its own uses those of its nearest ancestor
        // that has some.
        const Value *own = resolve(node->at("Resources"));
        if (own && own->is(Value::Dict))
            resources = own;
        const Value *kids = resolve(node->at("Kids"));
        // A node without Kids is taken for a page; its Type is not looked at.
        if (!kids && found->size() >= size_t(kPageLimit)) {
            stop(Limit::Pages);
            return;
        }
        if (!kids) {
            found->emplace_back(node, resources);
            return;
        }
        // Going through the kids in order, and into each before the next, gives the pages in
        // reading order.
        for (const Value &kid : kids->items) {
            if (kid.is(Value::Ref)) {
                // Keeps a tree that points back into itself from going round, so an object named
                // as a kid twice is read once. Kids written in place cannot form a loop, and the
                // depth limit bounds them.
                if (seen->contains(kid.ref))
                    continue;
                seen->insert(kid.ref);
            }
            collect(&resolve(kid), resources, found, seen, depth + 1);
        }
    }

    Font fontOf(const Value &dict)
    {
        // A composite font has two-byte codes and keeps its widths in a descendant font; a simple
        // one has single bytes, a plain list of widths and perhaps names for its letters. The
        // ToUnicode map applies to both.
        Font font;
        const Value *subtype = dict.at("Subtype");
        const bool composite = subtype && subtype->bytes == "Type0";
        if (composite) {
            font.codeLength = 2;
            const Value *descendants = resolve(dict.at("DescendantFonts"));
            const Value *descendant = descendants && !descendants->items.empty()
                ? &resolve(descendants->items.front())
                : nullptr;
            if (descendant) {
                font.defaultWidth
                    = descendant->at("DW") ? number(resolve(descendant->at("DW"))) : 1000;
                const Value *w = resolve(descendant->at("W"));
                if (w) {
                    // The list mixes two forms: "5 [600 700]" gives code 5 the width 600 and code
                    // 6 the width 700, while "10 12 500" gives 500 to codes 10, 11 and 12.
                    for (size_t i = 0; i + 1 < w->items.size();) {
                        const uint first = uint(resolve(w->items[i]).number);
                        const Value &next = resolve(w->items[i + 1]);
                        if (next.is(Value::Array)) {
                            for (size_t k = 0; k < next.items.size(); ++k)
                                font.widths.insert(first + uint(k), resolve(next.items[k]).number);
                            i += 2;
                        } else if (i + 2 < w->items.size()) {
                            const uint last = uint(next.number);
                            const double width = resolve(w->items[i + 2]).number;
                            // Three short numbers can name a great many codes, so each one is
                            // charged. Widths in an array were paid for when the array was read.
                            for (uint c = first; c <= last && c - first < 65536 && nameCode(&font);
                                 ++c)
                                font.widths.insert(c, width);
                            i += 3;
                        } else {
                            break;
                        }
                    }
                }
            }
        } else {
            const int first = int(number(resolve(dict.at("FirstChar"))));
            const Value *widths = resolve(dict.at("Widths"));
            if (widths) {
                for (size_t i = 0; i < widths->items.size(); ++i)
                    font.widths.insert(uint(first) + uint(i), resolve(widths->items[i]).number);
            }
            const Value *encoding = resolve(dict.at("Encoding"));
            if (encoding && encoding->is(Value::Dict)) {
                const Value *differences = resolve(encoding->at("Differences"));
                // A number sets the code and each name takes the next one: "[65 /A /B 200
                // /gbreve]" names 65, 66 and 200. The code goes up after an unknown name too, or
                // the names behind it would shift.
                uint code = 0;
                for (const Value &item : differences ? differences->items : std::vector<Value>()) {
                    if (item.is(Value::Number)) {
                        code = uint(item.number);
                    } else if (item.is(Value::Name)) {
                        const QString letter = glyphLetter(item.bytes);
                        if (!letter.isEmpty())
                            font.letters.insert(code, letter);
                        ++code;
                    }
                }
            }
        }
        // Read last, so that its letters replace those found by glyph name. Where the entry is a
        // name rather than a stream it is passed over.
        const Value *map = resolve(dict.at("ToUnicode"));
        if (map && map->ref == -1)
            readMap(decoded(*map), &font);
        return font;
    }

    static QString utf16(const QByteArray &bytes)
    {
        QString text;
        // Two bytes make one unit, the high one first, so 01 1F is ğ; an odd last byte is dropped.
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            text += QChar(ushort((uchar(bytes.at(i)) << 8) | uchar(bytes.at(i + 1))));
        return text;
    }

    static uint codeOf(QByteArrayView bytes)
    {
        uint code = 0;
        // The first byte is the highest: 00 41 is 65. From more than four bytes only the last four
        // remain.
        for (const char byte : bytes)
            code = (code << 8) | uchar(byte);
        return code;
    }

    // Whether `font` may name one more code.
    bool nameCode(Font *font)
    {
        // Counts repeats as well, so naming the same codes over and over also comes to an end; the
        // shared budget bounds all fonts together.
        if (++font->named > kFontCodes)
            return stop(Limit::Values);
        return m_contentBudget.take(1);
    }

    // The font's map from codes back to letters (a CMap).
    void readMap(const QByteArray &cmap, Font *font)
    {
        Lexer lexer(cmap, &m_contentBudget);
        std::vector<Value> operands;
        QByteArray section;
        while (m_limit == Limit::None && !lexer.atEnd()) {
            Value token = lexer.next(false);
            if (!token.is(Value::Operator)) {
                operands.push_back(std::move(token));
                continue;
            }
            const QByteArray &op = token.bytes;
            if (op.startsWith("begin")) {
                section = op;
                // Drops the count written before a "begin" word, so that just the entries
                // themselves are there when the matching "end" word comes.
                operands.clear();
                continue;
            }
            // The length of the first bound gives the length of a code, so <0000> means two bytes.
            // It is held between 1 and 4, as a length of 0 would keep show() from moving on and a
            // uint holds four bytes.
            if (op == "endcodespacerange" && !operands.empty())
                font->codeLength
                    = int(qBound(qsizetype(1), operands.front().bytes.size(), qsizetype(4)));
            else if (op == "endbfchar") {
                // Pairs of a code and its letters; an odd one at the end is left out.
                for (size_t i = 0; i + 1 < operands.size(); i += 2) {
                    font->letters.insert(codeOf(operands[i].bytes), utf16(operands[i + 1].bytes));
                    font->mapped = true;
                }
            } else if (op == "endbfrange") {
                for (size_t i = 0; i + 2 < operands.size(); i += 3) {
                    const uint first = codeOf(operands[i].bytes);
                    const uint last = codeOf(operands[i + 1].bytes);
                    const Value &target = operands[i + 2];
                    // The difference from `first` ends the loop after 65,536 codes, also for a
                    // `last` so high that `c` would wrap round before passing it.
                    for (uint c = first; c <= last && c - first < 65536 && nameCode(font); ++c) {
                        // With an array each code has its own string, and codes past the end of
                        // the array get none. With a single string the last unit counts up: <0041>
                        // <0043> <0061> maps three codes to a, b and c.
                        if (target.is(Value::Array)) {
                            if (c - first < target.items.size())
                                font->letters.insert(c, utf16(target.items[c - first].bytes));
                        } else {
                            QString text = utf16(target.bytes);
                            if (!text.isEmpty())
                                text[text.size() - 1]
                                    = QChar(ushort(text.back().unicode() + (c - first)));
                            font->letters.insert(c, text);
                        }
                    }
                    font->mapped = true;
                }
            }
            operands.clear();
        }
    }

    // The pieces of text that a content stream places.
    struct State
    {
        // What "q" saves and "Q" brings back. The text matrices are kept outside it and are not
        // restored.
        Matrix ctm;
        double charSpacing = 0;
        double wordSpacing = 0;
        double scale = 1;
        double leading = 0;
        double rise = 0;
        double size = 10;
        // Owned by the reader's table of fonts, which keeps it for the whole reading, so copies of
        // the state can share it.
        const Font *font = nullptr;
    };

    void run(const QByteArray &content, const Value *resources, Matrix base, int depth,
        std::vector<Piece> *pieces)
    {
        if (depth > kFormDepth || stopped())
            return;
        Lexer lexer(content, &m_contentBudget);
        // Operands come before their operator, so they are gathered here until one arrives and
        // dropped once it is done.
        std::vector<Value> operands;
        std::vector<State> saved;
        // Saves beyond the limit, so that their restores are matched and do not take away a state
        // that was kept: after 66 saves the first two restores only count down, and the other 64
        // bring states back.
        qint64 unsaved = 0;
        State state;
        state.ctm = base;
        // Where the next letter goes; the matrix after it holds the start of the current line.
        Matrix tm;
        Matrix tlm;
        const Value *fonts = resources ? resolve(resources->at("Font")) : nullptr;
        // The fonts this content names, by their names in its resources.
        QHash<QByteArray, const Font *> named;
        const Value *objects = resources ? resolve(resources->at("XObject")) : nullptr;
        const auto moveLine = [&](double tx, double ty) {
            // A new line is measured from the start of the last one, not from where its text
            // ended.
            tlm = Matrix { 1, 0, 0, 1, tx, ty }.times(tlm);
            tm = tlm;
        };
        const auto show = [&](const Value &string) {
            if (!state.font)
                return;
            const Font &font = *state.font;
            // Taken before the letters move the matrix, so that the piece gets both its start and
            // its end.
            const Matrix start = tm.times(state.ctm);
            QString text;
            const QByteArray &bytes = string.bytes;
            text.reserve(bytes.size());
            for (qsizetype i = 0; i + font.codeLength <= bytes.size(); i += font.codeLength) {
                const uint code = codeOf(QByteArrayView(bytes).sliced(i, font.codeLength));
                font.addLetter(code, &text);
                // For a width of 500 at size 12 with 0.2 of spacing, 6 + 0.2 = 6.2. Word spacing
                // is added just for a one-byte code 32, and the horizontal scale applies to the
                // sum.
                double advance = font.width(code) / 1000 * state.size + state.charSpacing;
                if (font.codeLength == 1 && code == 32)
                    advance += state.wordSpacing;
                tm = Matrix { 1, 0, 0, 1, advance * state.scale, 0 }.times(tm);
            }
            const Matrix end = tm.times(state.ctm);
            // The text size as it appears on the page: size 12 under a transform that halves it
            // counts as 6. Text turned by a quarter has 0 here and is given 10 instead, since
            // later steps measure gaps by it.
            const double height = std::abs(start.d) * state.size;
            // The list is shared with the forms drawn on the page, so the limit holds for all of
            // them together. A string without letters leaves no piece but has still moved the
            // position.
            if (!text.isEmpty() && pieces->size() >= size_t(kPageTexts))
                stop(Limit::Values);
            else if (!text.isEmpty())
                pieces->push_back(
                    Piece { start.e, end.e, start.f, height > 0 ? height : 10, text });
        };
        while (m_limit == Limit::None && !lexer.atEnd()) {
            Value token = lexer.next(false);
            if (!token.is(Value::Operator)) {
                operands.push_back(std::move(token));
                // Content that gives values without an operator would otherwise pile them up; the
                // operators handled below use six at most.
                if (operands.size() > 4096)
                    operands.clear();
                continue;
            }
            const auto operand = [&operands](size_t back) -> const Value & {
                // Counted from the back, so operand(1) is the last one. A missing operand reads as
                // 0 or as an empty string.
                return operands.size() >= back ? operands[operands.size() - back] : none();
            };
            switch (operatorOf(token.bytes)) {
            case Operator::Save:
                // States saved deeper than any page saves them are not
                // kept, nor restored.
                if (saved.size() < size_t(kSavedStates))
                    saved.push_back(state);
                else
                    ++unsaved;
                break;
            case Operator::Restore:
                if (unsaved > 0) {
                    --unsaved;
                } else if (!saved.empty()) {
                    state = saved.back();
                    saved.pop_back();
                }
                break;
            case Operator::Transform:
                // The new transform applies before the ones already in force, so it works in the
                // coordinates they set up.
                state.ctm = Matrix::of(operands).times(state.ctm);
                break;
            case Operator::BeginText:
                tm = tlm = Matrix();
                break;
            case Operator::CharSpacing:
                state.charSpacing = operand(1).number;
                break;
            case Operator::WordSpacing:
                state.wordSpacing = operand(1).number;
                break;
            case Operator::Scale:
                state.scale = operand(1).number / 100;
                break;
            case Operator::Leading:
                state.leading = operand(1).number;
                break;
            case Operator::Rise:
                state.rise = operand(1).number;
                break;
            case Operator::Font: {
                state.size = operand(1).number;
                const QByteArray &name = operand(2).bytes;
                if (!named.contains(name)) {
                    // The same name can mean another font in another form's resources, so the
                    // address of the font dictionary is part of the key. It stays unique because
                    // parsed objects are kept in place.
                    const QByteArray key = name + QByteArray::number(quintptr(fonts));
                    std::shared_ptr<Font> &font = m_fonts[key];
                    if (!font) {
                        const Value *dict = fonts ? resolve(fonts->at(name.constData())) : nullptr;
                        // A font that is not found still shows its text, as one-byte Windows
                        // letters of the default width.
                        font = std::make_shared<Font>(dict ? fontOf(*dict) : Font());
                    }
                    named.insert(name, font.get());
                }
                state.font = named.value(name);
                break;
            }
            case Operator::Move:
                moveLine(operand(2).number, operand(1).number);
                break;
            case Operator::MoveLeading:
                // The downward step becomes the leading: after "0 -14 TD" the leading is 14, and
                // "T*" goes down another 14.
                state.leading = -operand(1).number;
                moveLine(operand(2).number, operand(1).number);
                break;
            case Operator::Matrix:
                // Replaces both matrices instead of adding to them, so the position does not
                // depend on the text before.
                tm = tlm = Matrix::of(operands);
                break;
            case Operator::NextLine:
                moveLine(0, -state.leading);
                break;
            case Operator::Show:
                show(operand(1));
                break;
            case Operator::NextLineShow:
                moveLine(0, -state.leading);
                show(operand(1));
                break;
            case Operator::SpacedShow:
                // Word spacing, letter spacing, then the string; both spacings stay in force for
                // the text that follows.
                state.wordSpacing = operand(3).number;
                state.charSpacing = operand(2).number;
                moveLine(0, -state.leading);
                show(operand(1));
                break;
            case Operator::ShowArray:
                // Numbers between the strings shift the position back by thousandths of the size,
                // so -250 at size 12 moves 3 points on. Each string becomes a piece of its own,
                // and lines() decides by the gap whether they belong to one word.
                for (const Value &item : operand(1).items) {
                    if (item.is(Value::String))
                        show(item);
                    else
                        tm = Matrix { 1, 0, 0, 1, -item.number / 1000 * state.size * state.scale,
                            0 }
                                 .times(tm);
                }
                break;
            case Operator::ImageData:
                // The bytes that follow are picture data and would be read as random operators.
                lexer.skipInlineImage();
                break;
            case Operator::Draw: {
                // A form within as many forms as a page is drawn with; one
                // deeper is not even unpacked.
                const Value *form
                    = objects ? resolve(objects->at(operand(1).bytes.constData())) : nullptr;
                const Value *subtype = form ? form->at("Subtype") : nullptr;
                if (form && subtype && subtype->bytes == "Form" && depth < kFormDepth) {
                    // A form without resources of its own uses those of the content that draws it.
                    const Value *own = resolve(form->at("Resources"));
                    const Value *matrix = resolve(form->at("Matrix"));
                    const Matrix placed = matrix ? Matrix::of(matrix->items) : Matrix();
                    // Unpacked and charged each time it is drawn, so a form drawn over and over
                    // uses up the allowance. It inherits the transform, but no font or spacing.
                    run(decoded(*form), own ? own : resources, placed.times(state.ctm), depth + 1,
                        pieces);
                }
                break;
            }
            case Operator::Other:
                break;
            }
            operands.clear();
        }
    }

    QStringList lines(const Value &page, const Value *resources)
    {
        std::vector<Piece> pieces;
        const Value &contents = resolve(page.at("Contents") ? *page.at("Contents") : none());
        QByteArray content;
        if (contents.is(Value::Array)) {
            for (const Value &part : contents.items) {
                content += decoded(resolve(part));
                // Keeps the last word of one part from running into the first word of the next.
                content += '\n';
                // Each part has its own limit in inflated(); this one bounds their sum, as many
                // small parts could add up.
                if (content.size() > kStreamLimit) {
                    stop(Limit::Stream);
                    return {};
                }
            }
        } else {
            content = decoded(contents);
        }
        run(content, resources, Matrix(), 0, &pieces);
        // Lines from the top, pieces from the left.
        std::stable_sort(
            pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.y > b.y; });
        std::vector<std::vector<Piece>> rows;
        for (const Piece &piece : pieces) {
            if (!rows.empty()
                && std::abs(rows.back().front().y - piece.y)
                    < 0.4 * std::max(piece.size, rows.back().front().size))
                rows.back().push_back(piece);
            else
                rows.push_back({ piece });
        }
        QStringList found;
        for (std::vector<Piece> &row : rows) {
            std::stable_sort(
                row.begin(), row.end(), [](const Piece &a, const Piece &b) { return a.x0 < b.x0; });
            QString line;
            // The furthest right the line has reached so far; gaps are measured from it.
            double end = row.front().x0;
            for (const Piece &piece : row) {
                const double gap = piece.x0 - end;
                // Two spaces mark a gap as wide as between columns. At size 10 a gap of 7 gives
                // two spaces, one of 2 gives a single space, and one of 1 joins the pieces as one
                // word.
                if (!line.isEmpty() && gap > 0.6 * piece.size)
                    line += QStringLiteral("  ");
                else if (!line.isEmpty() && gap > 0.15 * piece.size
                    && !line.endsWith(QLatin1Char(' ')) && !piece.text.startsWith(QLatin1Char(' ')))
                    line += QLatin1Char(' ');
                line += piece.text;
                // A piece lying over a longer one must not pull the end back, or the next gap
                // would come out too wide.
                end = std::max(end, piece.x1);
            }
            line = line.trimmed();
            if (!line.isEmpty())
                found << line;
        }
        return found;
    }

    const QByteArray &m_file;
    const std::vector<qsizetype> m_objectEnds;
    const std::vector<qsizetype> m_streamEnds;
    // Object numbers and the place just behind their "obj"; filled by index() and not changed
    // after it.
    QHash<int, qsizetype> m_offsets;
    // Objects kept in object streams: the stream's number, and where the
    // object starts in its data.
    QHash<int, QPair<int, qsizetype>> m_packed;
    // Each object stream's data, unpacked and paid for once, by the stream's number.
    QHash<int, QByteArray> m_objectStreams;
    // Shared pointers keep each value at its address while the table grows; the reader hands out
    // plain pointers and references to them.
    QHash<int, std::shared_ptr<Value>> m_objects;
    // Where each stream's data lies in the file, and how long it is.
    QHash<int, QPair<qsizetype, qsizetype>> m_streams;
    QHash<QByteArray, std::shared_ptr<Font>> m_fonts;
    Budget m_objectBudget;
    Budget m_contentBudget;
    // The bytes the document may still unpack; below zero the reading stops.
    qint64 m_unpacked = 0;
    Limit m_limit = Limit::None;
};

} // namespace

namespace DevPdfReader {

bool pages(const QByteArray &pdf, QList<QStringList> *pages, QString *error)
{
    // Cleared before the first check, so a refused file leaves no pages from an earlier call
    // behind.
    pages->clear();
    // The header may stand a little way in, as some files carry other bytes before it.
    if (!pdf.left(1024).contains("%PDF-")) {
        *error = QStringLiteral("Dosya bir PDF değil.");
        return false;
    }
    Reader reader(pdf);
    return reader.read(pages, error);
}

} // namespace DevPdfReader
