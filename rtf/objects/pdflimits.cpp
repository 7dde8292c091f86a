// A reading of PDF bytes that goes only as far as the limits need: the
// objects and their streams, the filters content streams are written in,
// the forms a resource dictionary names, and the operators of content.
#include "pdflimits.h"

#include <QHash>
#include <QMap>
#include <QVector>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// The null byte counts as white space too, as PDF defines it, so a token ends there as it would at
// a blank.
bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
        || c == '%';
}

bool isRegular(char c)
{
    // Whatever is neither white space nor a delimiter, bytes above 127 included, can be part of a
    // name, number or keyword.
    return !isWhite(c) && !isDelimiter(c);
}

// Neither argument may be near the end of the 64-bit range, since the sum is formed before it is
// capped. With a cap of 100, 70 and 50 give 100.
qint64 saturatedAdd(qint64 a, qint64 b, qint64 cap)
{
    return std::min(cap, a + b);
}

qint64 saturatedProduct(qint64 a, qint64 b, qint64 cap)
{
    // Zero is settled first because the next line divides by b.
    if (a == 0 || b == 0)
        return 0;
    // The division finds an overflow before the product is formed. With a cap of 100, 7 times 15
    // gives the cap, as 7 is more than 100 / 15 = 6, while 6 times 15 gives 90.
    return a > cap / b ? cap : std::min(cap, a * b);
}

// ---- Objects of the PDF syntax, as spans of text

class Syntax
{
public:
    // Only the pointer and the size are taken, so the byte array must outlive this object and stay
    // unmodified while it is used.
    explicit Syntax(const QByteArray &text)
        : data(text.constData())
        , size(text.size())
    {
    }

    // Comments are passed over like white space. The inner loop stops at the line end, which the
    // next turn skips. A position at or past the end comes back unchanged.
    int skipWhite(int at) const
    {
        while (at < size) {
            if (data[at] == '%') {
                while (at < size && data[at] != '\n' && data[at] != '\r')
                    ++at;
            } else if (isWhite(data[at])) {
                ++at;
            } else {
                break;
            }
        }
        return at;
    }

    // The end of the object starting at at (white space skipped first).
    int skipObject(int at, int depth = 0) const
    {
        at = skipWhite(at);
        // The depth limit bounds the recursion through skipUntil. The end of the text is returned
        // then, so the enclosing arrays and dictionaries end there as well.
        if (at >= size || depth > 64)
            return size;
        const char c = data[at];
        // The double bracket has to be tried before the single one below, which would take a
        // dictionary for a hexadecimal string.
        if (c == '<' && at + 1 < size && data[at + 1] == '<')
            return skipUntil(at + 2, '>', depth);
        if (c == '[')
            return skipUntil(at + 1, ']', depth);
        if (c == '(')
            return skipString(at + 1);
        if (c == '<') {
            const void *end = std::memchr(data + at, '>', size_t(size - at));
            return end ? int(static_cast<const char *>(end) - data) + 1 : size;
        }
        // A name keeps its slash and ends at the next slash: in "/Type/ObjStm" the first object is
        // "/Type". Another stray delimiter, such as a closing parenthesis, is an object of one
        // character, so that callers move on.
        if (c == '/')
            ++at;
        else if (!isRegular(c))
            return at + 1;
        while (at < size && isRegular(data[at]))
            ++at;
        return at;
    }

    // A dictionary's value for a key, as text; a reference stays "N G R".
    QByteArray value(const QByteArray &key) const
    {
        // Each value is skipped whole, so keys of nested dictionaries are not mistaken for keys of
        // this one. If a key occurs twice, the first one counts.
        int at = skipWhite(0);
        if (at + 1 >= size || data[at] != '<' || data[at + 1] != '<')
            return QByteArray();
        at += 2;
        for (;;) {
            at = skipWhite(at);
            // Something other than a name here is normally the closing ">>": the key is absent,
            // which callers see as an empty value.
            if (at >= size || data[at] != '/')
                return QByteArray();
            const int keyEnd = skipObject(at);
            const int valueStart = skipWhite(keyEnd);
            int valueEnd = skipObject(valueStart);
            // N G R is one value.
            const int generationEnd = skipObject(valueEnd);
            const int referenceEnd = skipObject(generationEnd);
            // In "/Length 12 0 R" valueEnd first stands after 12, generationEnd after 0 and
            // referenceEnd after R. As the last object is the single letter R and the first is a
            // number, the value is widened to "12 0 R". Without this the next turn would find 0
            // where a key belongs and stop.
            if (referenceEnd - skipWhite(generationEnd) == 1 && data[referenceEnd - 1] == 'R' && isNumber(valueStart, valueEnd))
                valueEnd = referenceEnd;
            // The key is compared without a copy and with its slash, so callers pass "/Filter",
            // not "Filter". The value returned is a copy and may outlive the text.
            if (QByteArray::fromRawData(data + at, keyEnd - at) == key)
                return QByteArray(data + valueStart, valueEnd - valueStart);
            if (valueEnd <= at)
                return QByteArray();
            at = valueEnd;
        }
    }

    // Digits only: "12" passes, while an empty span, "-1" and "1.5" do not.
    bool isNumber(int from, int to) const
    {
        if (from >= to)
            return false;
        for (int i = from; i < to; ++i) {
            if (data[i] < '0' || data[i] > '9')
                return false;
        }
        return true;
    }

private:
    // Starts behind the opening bracket and returns the position behind the closing one, or the
    // end of the text when it is unclosed. The objects between go through skipObject, so brackets
    // inside strings or nested objects do not end the search.
    int skipUntil(int at, char close, int depth) const
    {
        for (;;) {
            at = skipWhite(at);
            if (at >= size)
                return size;
            if (data[at] == close) {
                if (close != '>')
                    return at + 1;
                // A dictionary closes with two brackets. A single one falls through and is skipped
                // as an object of its own.
                if (at + 1 < size && data[at + 1] == '>')
                    return at + 2;
            }
            const int next = skipObject(at, depth + 1);
            // At least one character is consumed on each turn, so the loop ends on malformed text
            // too.
            at = next > at ? next : at + 1;
        }
    }

    // Starts behind the opening parenthesis. Balanced pairs belong to the string and a backslash
    // hides the character after it, so "(a(b)c)" ends at its last parenthesis and "\)" closes
    // nothing.
    int skipString(int at) const
    {
        int nesting = 1;
        for (; at < size; ++at) {
            if (data[at] == '\\')
                ++at;
            else if (data[at] == '(')
                ++nesting;
            else if (data[at] == ')' && --nesting == 0)
                return at + 1;
        }
        return size;
    }

    const char *data;
    int size;
};

// The object number of a reference "N G R", or -1.
int referencedObject(const QByteArray &value)
{
    // Line breaks and repeated blanks between the parts are folded first. The generation is not
    // looked at: "12 0 R" and "12 3 R" both give 12.
    const QList<QByteArray> parts = value.simplified().split(' ');
    if (parts.size() != 3 || parts.at(2) != "R")
        return -1;
    bool ok = false;
    const int number = parts.at(0).toInt(&ok);
    return ok ? number : -1;
}

// ---- Filters

class Unpacker
{
public:
    // One budget serves all streams that this object unpacks. It only shrinks, and over stays set
    // once it is.
    explicit Unpacker(qint64 budget)
        : budget(budget)
    {
    }

    // The stream's content, or false when a filter is not one of those
    // content is written in, or the budget is spent (over becomes true).
    bool unpack(const QByteArray &dictionary, const QByteArray &raw, QByteArray &content)
    {
        const Syntax syntax(dictionary);
        QByteArray filters = syntax.value("/Filter").simplified();
        // The entry may be one name or an array of names. With the brackets blanked out both read
        // as a list, and a missing entry leaves the content as it is.
        filters.replace('[', ' ').replace(']', ' ');
        content = raw;
        // Filters are applied in the order listed, each replacing content with its own output.
        // After a false return content may be half decoded, so callers must not use it.
        for (const QByteArray &filter : filters.simplified().split(' ')) {
            if (filter.isEmpty())
                continue;
            bool ok = false;
            if (filter == "/FlateDecode" || filter == "/Fl") {
                const QByteArray parameters = syntax.value("/DecodeParms");
                if (parameters.contains("/Predictor") && !parameters.contains("/Predictor 1"))
                    return false;
                ok = inflate(content);
            } else if (filter == "/ASCIIHexDecode" || filter == "/AHx") {
                ok = hex(content);
            } else if (filter == "/ASCII85Decode" || filter == "/A85") {
                ok = ascii85(content);
            }
            if (!ok)
                return false;
        }
        // Only the finished content is charged, so a stream with several filters does not pay for
        // its intermediate results.
        return spend(content.size());
    }

    bool over = false;

private:
    bool spend(qint64 bytes)
    {
        // Spending exactly the whole budget is allowed: with 100 left, streams of 60 and 40 bytes
        // pass and one more byte sets over.
        budget -= bytes;
        if (budget < 0)
            over = true;
        return !over;
    }

    // What decodes before an error is kept, as the renderer keeps it.
    bool inflate(QByteArray &content)
    {
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK)
            return false;
        QByteArray out;
        char chunk[16384];
        // zlib reads the old content while the output gathers in out, so content may be replaced
        // only after the loop. The cast serves zlib's non-const input pointer; the input is not
        // written to.
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.constData()));
        stream.avail_in = uInt(content.size());
        int status = Z_OK;
        while (status == Z_OK) {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            status = ::inflate(&stream, Z_NO_FLUSH);
            // The output is appended before the status is acted on, which is what keeps the bytes
            // decoded ahead of an error.
            out.append(chunk, int(sizeof chunk - stream.avail_out));
            // Checking after each chunk keeps out at no more than 16384 bytes over the budget,
            // however far the stream would expand.
            if (out.size() > budget) {
                over = true;
                break;
            }
            if (stream.avail_out == sizeof chunk && status == Z_OK)
                break;  // no progress: the input ended
        }
        inflateEnd(&stream);
        content = out;
        // Damaged data still counts as success. Apart from a failed set-up, only the budget makes
        // this false.
        return !over;
    }

    static bool hex(QByteArray &content)
    {
        // The bracket ends the data, and anything behind it is ignored. fromHex passes over
        // characters that are not digits, such as line breaks.
        const int end = content.indexOf('>');
        content = QByteArray::fromHex(end >= 0 ? content.left(end) : content);
        return true;
    }

    // Five characters are the base 85 digits of a 32-bit number, highest first, which gives four
    // bytes. "87cUR" has the digits 23, 22, 66, 52 and 49, which make 0x48656C6C, the bytes of
    // "Hell".
    static bool ascii85(QByteArray &content)
    {
        QByteArray out;
        quint32 group = 0;
        int count = 0;
        for (const char c : content) {
            if (c == '~')
                break;
            // The letter z stands for four zero bytes, but only between groups.
            if (c == 'z' && count == 0) {
                out.append(4, '\0');
                continue;
            }
            if (c < '!' || c > 'u')
                continue;
            group = group * 85 + quint32(c - '!');
            if (++count == 5) {
                for (int shift = 24; shift >= 0; shift -= 8)
                    out.append(char(group >> shift));
                group = 0;
                count = 0;
            }
        }
        if (count > 1) {
            // A last group of n characters gives n - 1 bytes. Padding with the highest digit, 84,
            // makes up for the digits cut off: "5l" gives 65, the letter A, where padding with
            // zeros would give 64. A lone character gives nothing.
            for (int i = count; i < 5; ++i)
                group = group * 85 + 84;
            for (int i = 0; i < count - 1; ++i)
                out.append(char(group >> (24 - 8 * i)));
        }
        content = out;
        return true;
    }

    qint64 budget;
};

// ---- Content: operators, and the names Do draws

struct Content
{
    qint64 operators = 0;
    QHash<QByteArray, qint64> drawn;  // name given to Do -> how often
    bool known = true;                // false: the content could not be unpacked
};

// Content is split into objects but not carried out; a word that starts neither as a number nor as
// a name is an operator. "q /Fm0 Do Q" gives three operators and one drawing of "/Fm0".
Content readContent(const QByteArray &content)
{
    Content result;
    const char *data = content.constData();
    const int size = content.size();
    const Syntax syntax(content);
    QByteArray lastName;
    int at = 0;
    while ((at = syntax.skipWhite(at)) < size) {
        const int end = syntax.skipObject(at);
        if (data[at] == '/') {
            // A deep copy, because the name goes into the result, which outlives the content. Any
            // object that follows clears it, so Do takes only a name directly before it.
            lastName = QByteArray(data + at, end - at);
        } else if (isRegular(data[at]) && !(data[at] >= '0' && data[at] <= '9') && data[at] != '-' && data[at] != '+'
                   && data[at] != '.') {
            const QByteArray word = QByteArray::fromRawData(data + at, end - at);
            // These three words are operands, although they look like operators.
            if (word != "true" && word != "false" && word != "null") {
                ++result.operators;
                if (word == "Do" && !lastName.isEmpty())
                    ++result.drawn[lastName];
                // Inline image data runs to EI.
                if (word == "ID") {
                    // One white space character separates ID from the data. Image bytes can look
                    // like anything, so "EI" counts only with white space before it and no regular
                    // character after it.
                    int ei = end + 1;
                    while ((ei = content.indexOf("EI", ei)) >= 0
                           && !(isWhite(data[ei - 1]) && (ei + 2 >= size || !isRegular(data[ei + 2]))))
                        ei += 2;
                    // Without an EI the rest of the content is image data. Otherwise reading goes
                    // on behind EI, which is not itself counted as an operator.
                    at = ei < 0 ? size : ei + 2;
                    continue;
                }
            }
            lastName.clear();
        } else {
            // Numbers, strings, arrays and dictionaries are operands. They were skipped whole, so
            // words inside a string do not count as operators.
            lastName.clear();
        }
        at = end > at ? end : at + 1;
    }
    return result;
}

// ---- The document

struct PdfObject
{
    // The text of the object's body, whatever its kind. It may also be an array or a number, in
    // which case looking up a key gives nothing.
    QByteArray dictionary;
    // The bytes as they stand in the file, with their filters still applied.
    QByteArray stream;
    bool hasStream = false;
};

// Everything is worked out on demand from the objects gathered at construction, and the results
// are remembered by object number or name. The object map does not change after construction.
class Document
{
public:
    Document(const QByteArray &pdf, qint64 limit)
        : limit(limit)
        , unpacker(VLMPdfLimits::MaxUnpackedContent)
    {
        // The order matters: object streams are found among the plain objects, and resource
        // dictionaries may refer to objects of both sorts, so names are gathered last.
        collectObjects(pdf);
        collectCompressedObjects();
        for (auto it = objects.cbegin(); it != objects.cend(); ++it)
            collectXObjectNames(it.value());
    }

    // Gives the greatest work of one content stream, and in held the operators of all of them plus
    // the fixed cost of each Do. A page of 10 operators that draws a form of 5 twice has a work of
    // 10 + 2 * (5 + 16) = 52, while held is 10 + 2 * 16 + 5 = 47.
    qint64 heaviestStream(qint64 *held)
    {
        qint64 heaviest = 0;
        qint64 all = 0;
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            if (!isContent(it.value()))
                continue;
            // The reference points into the contents table, to which work() may add, so it is last
            // used before that call.
            const Content &content = contentOf(it.key());
            if (unpacker.over)
                return -1;
            qint64 own = content.operators;
            for (auto drawn = content.drawn.cbegin(); drawn != content.drawn.cend(); ++drawn)
                own = saturatedAdd(own, saturatedProduct(drawn.value(), VLMPdfLimits::FormDrawingCost, limit), limit);
            all = saturatedAdd(all, own, limit);
            heaviest = std::max(heaviest, work(it.key()));
            // Asked again because work() may have unpacked forms that this loop has not reached
            // yet.
            if (unpacker.over)
                return -1;
        }
        if (held)
            *held = all;
        return heaviest;
    }

private:
    // Objects are found by searching for the keyword, not through the cross-reference table. If a
    // number is defined more than once, the last definition in the file stays.
    void collectObjects(const QByteArray &pdf)
    {
        const char *data = pdf.constData();
        const int size = pdf.size();
        for (int at = pdf.indexOf("obj"); at >= 0; at = pdf.indexOf("obj", at + 3)) {
            // Passes over longer words such as "object". The "obj" in "endobj" gets through here
            // but fails below, as no number stands before it.
            if (at + 3 < size && isRegular(data[at + 3]))
                continue;
            // "N G obj": two numbers before the keyword.
            int i = at;
            int numbers[2] = {0, 0};
            bool ok = true;
            // Reads backwards, so the generation comes first and the object number second: "12 0
            // obj" gives 12 and 0.
            for (int n = 1; n >= 0 && ok; --n) {
                int end = i;
                while (end > 0 && isWhite(data[end - 1]))
                    --end;
                int start = end;
                while (start > 0 && data[start - 1] >= '0' && data[start - 1] <= '9')
                    --start;
                // Each number needs digits and white space behind it, and at most nine digits so
                // that it fits an int.
                ok = start < end && end < i && end - start < 10;
                if (ok)
                    numbers[n] = QByteArray::fromRawData(data + start, end - start).toInt();
                i = start;
            }
            if (!ok)
                continue;
            const Syntax syntax(pdf);
            const int bodyStart = syntax.skipWhite(at + 3);
            const int bodyEnd = syntax.skipObject(bodyStart);
            PdfObject object;
            object.dictionary = pdf.mid(bodyStart, bodyEnd - bodyStart);
            const int streamKeyword = syntax.skipWhite(bodyEnd);
            if (pdf.mid(streamKeyword, 6) == "stream") {
                int start = streamKeyword + 6;
                // The keyword's line may end in a carriage return, a line feed or both; neither
                // belongs to the data.
                if (start < size && data[start] == '\r')
                    ++start;
                if (start < size && data[start] == '\n')
                    ++start;
                // The end is searched for rather than taken from /Length, which may be a
                // reference. A stream without an end runs to the end of the file.
                int end = pdf.indexOf("endstream", start);
                if (end < 0)
                    end = size;
                object.stream = pdf.mid(start, end - start);
                object.hasStream = true;
                // The loop adds 3, so the search resumes at the end of the stream and bytes inside
                // it are not taken for objects.
                at = std::max(at, end - 3);
            }
            objects.insert(numbers[0], object);
        }
    }

    // Objects kept in object streams: a header of number and offset pairs,
    // then the objects from /First on.
    void collectCompressedObjects()
    {
        // The keys are copied because the loop inserts objects.
        const QList<int> numbers = objects.keys();
        for (const int number : numbers) {
            const PdfObject object = objects.value(number);
            const Syntax syntax(object.dictionary);
            if (!object.hasStream || syntax.value("/Type").trimmed() != "/ObjStm")
                continue;
            QByteArray content;
            if (!unpacker.unpack(object.dictionary, object.stream, content))
                continue;
            const int count = syntax.value("/N").trimmed().toInt();
            const int first = syntax.value("/First").trimmed().toInt();
            const QList<QByteArray> header = content.left(first).simplified().split(' ');
            for (int i = 0; i + 1 < header.size() && i / 2 < count; i += 2) {
                const int start = first + header.at(i + 1).toInt();
                // An object ends where the next one starts, the last one at the end of the
                // content. With /First 20 and the header "11 0 12 35", object 11 covers bytes 20
                // to 54 and object 12 starts at 55.
                const int end = i + 3 < header.size() ? first + header.at(i + 3).toInt() : content.size();
                const int contained = header.at(i).toInt();
                // Negative offsets and offsets out of order are skipped, and an object already
                // known is not replaced by a compressed one.
                if (start < first || start > end || objects.contains(contained))
                    continue;
                PdfObject inner;
                inner.dictionary = content.mid(start, end - start);
                objects.insert(contained, inner);
            }
        }
    }

    QByteArray resolved(const QByteArray &value) const
    {
        // Follows one reference. An unknown number gives an empty text, and a value that is no
        // reference comes back unchanged.
        const int number = referencedObject(value);
        return number >= 0 ? objects.value(number).dictionary : value;
    }

    // The forms and images a resource dictionary names.
    QHash<QByteArray, int> xobjectsOf(const QByteArray &resources) const
    {
        QHash<QByteArray, int> names;
        // Both the resources and their /XObject entry may be written in place or as references, so
        // each is resolved.
        const QByteArray xobjects = resolved(Syntax(resolved(resources)).value("/XObject"));
        const Syntax syntax(xobjects);
        // Steps over the opening "<<". For an empty text this is already past the end, and no
        // names result.
        int at = syntax.skipWhite(0) + 2;
        while (at < xobjects.size()) {
            at = syntax.skipWhite(at);
            if (at >= xobjects.size() || xobjects.at(at) != '/')
                break;
            const int keyEnd = syntax.skipObject(at);
            const QByteArray name = xobjects.mid(at, keyEnd - at);
            // Three objects make up "7 0 R". If they turn out not to be a reference, only the
            // first is skipped as the value.
            const int valueEnd = syntax.skipObject(syntax.skipObject(syntax.skipObject(keyEnd)));
            const int number = referencedObject(xobjects.mid(keyEnd, valueEnd - keyEnd));
            if (number >= 0) {
                names.insert(name, number);
                at = valueEnd;
            } else {
                at = syntax.skipObject(keyEnd);
            }
        }
        return names;
    }

    // Every name any resource dictionary gives an object: content without
    // resources of its own (a page's) draws whichever of them is heaviest.
    void collectXObjectNames(const PdfObject &object)
    {
        const QByteArray resources = Syntax(object.dictionary).value("/Resources");
        if (resources.isEmpty())
            return;
        const QHash<QByteArray, int> names = xobjectsOf(resources);
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            // The same name can mean different objects in different dictionaries, so each name
            // keeps a list of distinct numbers.
            QVector<int> &known = anyNamed[it.key()];
            if (!known.contains(it.value()))
                known.append(it.value());
        }
    }

    bool isForm(int number)
    {
        const auto known = forms.constFind(number);
        if (known != forms.cend())
            return known.value();
        // An unknown number gives an empty object without a stream, which is not a form.
        const PdfObject object = objects.value(number);
        const bool form = object.hasStream && Syntax(object.dictionary).value("/Subtype").trimmed() == "/Form";
        forms.insert(number, form);
        return form;
    }

    // The heaviest form a name given to Do may stand for.
    qint64 heaviestNamed(const QByteArray &name, const QHash<QByteArray, int> &ownNames, int depth)
    {
        // The stream's own resources decide alone: a name they give to an image yields -1, with no
        // look at other dictionaries.
        if (ownNames.contains(name)) {
            const int number = ownNames.value(name);
            return isForm(number) ? work(number, depth + 1) : -1;
        }
        const auto known = heaviestByName.constFind(name);
        if (known != heaviestByName.cend())
            return known.value();
        // Stays -1 when no candidate is a form, which work() tells apart from a form whose work is
        // 0.
        qint64 heaviest = -1;
        for (const int candidate : anyNamed.value(name)) {
            if (isForm(candidate))
                heaviest = std::max(heaviest, work(candidate, depth + 1));
        }
        heaviestByName.insert(name, heaviest);
        return heaviest;
    }

    // Forms, and streams that hold nothing but content (page contents).
    bool isContent(const PdfObject &object) const
    {
        if (!object.hasStream)
            return false;
        const Syntax syntax(object.dictionary);
        // Has to come before the keys below, since a form carries /Subtype itself and would be
        // turned away.
        if (syntax.value("/Subtype").trimmed() == "/Form")
            return true;
        // Page contents have none of these keys, while other streams do, such as images with
        // /Width and embedded fonts with /Length1.
        for (const char *key : {"/Type", "/Subtype", "/Length1", "/Length2", "/N", "/PatternType", "/Width"}) {
            if (!syntax.value(key).isEmpty())
                return false;
        }
        return true;
    }

    // A stream is unpacked and charged to the budget once, however many others draw it. The
    // reference returned holds until the next entry is added.
    const Content &contentOf(int number)
    {
        auto found = contents.find(number);
        if (found != contents.end())
            return found.value();
        const PdfObject object = objects.value(number);
        QByteArray unpacked;
        Content content;
        if (unpacker.unpack(object.dictionary, object.stream, unpacked)) {
            content = readContent(unpacked);
        } else {
            content.operators = object.stream.size();
            content.known = false;
        }
        return contents.insert(number, content).value();
    }

    // The stream's operators and those of the forms it draws, every time it
    // draws them. A form being drawn is not drawn again inside itself, nor
    // one nested deeper than the renderer goes. Content that could not be
    // unpacked may draw each form its resources name once per byte.
    qint64 work(int number, int depth = 0)
    {
        // A form reached along many paths is counted once and then looked up, so the time taken
        // does not grow with the number of drawings.
        const auto done = works.constFind(number);
        if (done != works.cend())
            return done.value();
        // This 0 is not stored, so the same form can still be counted in full when reached at a
        // lesser depth.
        if (depth > MaxFormDepth)
            return 0;
        // The provisional 0 marks the stream as being counted. A form that draws itself, directly
        // or through others, finds it here and the recursion ends.
        works.insert(number, 0);
        // A copy, since the recursion below adds to the contents table.
        const Content content = contentOf(number);
        const QByteArray resources = Syntax(objects.value(number).dictionary).value("/Resources");
        const QHash<QByteArray, int> names = resources.isEmpty() ? QHash<QByteArray, int>() : xobjectsOf(resources);
        // If C has 5 operators and B has 20, ten of which draw C, B's work is 20 + 10 * (5 + 16) =
        // 230. A page of 10 operators that all draw B then comes to 10 + 10 * (230 + 16) = 2470.
        QHash<QByteArray, qint64> drawn = content.drawn;
        if (!content.known) {
            for (auto it = names.cbegin(); it != names.cend(); ++it)
                drawn.insert(it.key(), objects.value(number).stream.size());
        }
        qint64 total = content.operators;
        for (auto it = drawn.cbegin(); it != drawn.cend() && total <= limit; ++it) {
            const qint64 heaviest = heaviestNamed(it.key(), names, depth);
            if (heaviest >= 0) {
                // Capped at one more than the limit, because a total held at the limit itself
                // would never end the loop.
                const qint64 each = saturatedAdd(heaviest, VLMPdfLimits::FormDrawingCost, limit + 1);
                total = saturatedAdd(total, saturatedProduct(it.value(), each, limit + 1), limit + 1);
            }
        }
        works.insert(number, total);
        return total;
    }

    // The renderer draws forms nested this deep at most.
    static constexpr int MaxFormDepth = 128;

    qint64 limit;
    Unpacker unpacker;
    // In order of their numbers, so that every count comes out the same.
    QMap<int, PdfObject> objects;
    // Filled at construction; used for names that a stream's own resources do not have.
    QHash<QByteArray, QVector<int>> anyNamed;
    QHash<int, Content> contents;
    // Holds 0 for a stream whose work is still being counted.
    QHash<int, qint64> works;
    QHash<int, bool> forms;
    // Covers only lookups through anyNamed. Results from a stream's own resources stay out, as
    // they hold for that stream alone.
    QHash<QByteArray, qint64> heaviestByName;
};

} // namespace

namespace VLMPdfLimits {

qint64 drawingWork(const QByteArray &pdf, qint64 limit, qint64 *heldOperators)
{
    Document document(pdf, limit);
    return document.heaviestStream(heldOperators);
}

bool renderable(const QByteArray &pdf)
{
    // Left untouched when the work is -1, so work is tested first below.
    qint64 held = 0;
    // The limit is set far above what is accepted, so that both counts can be compared, yet low
    // enough that sums stay clear of 64-bit overflow.
    const qint64 work = drawingWork(pdf, qint64(1) << 40, &held);
    // Only work beyond the operators held is limited: a page of 3000000 operators without forms
    // passes, since its work is no more than what is held.
    return work >= 0 && work <= held + MaxFormWork;
}

} // namespace VLMPdfLimits
