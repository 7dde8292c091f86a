// Fields: result text, hyperlink anchors, our link schemes and bookmarks.
#include "rtftest.h"

#include "rtf/formatproperties.h"
#include "rtf/objects/fields.h"

#include <QRegularExpression>
#include <QTextBlock>

namespace {

// The anchors of a document, one entry per run of anchor text with one
// target: "text => target", and " #id" when the run carries a comment id.
QStringList anchors(const RtfResult &result)
{
    // Entries are built in text order as fragment text followed by its key. Neighbouring fragments
    // with equal keys share an entry, because a change of format alone, such as bold, already
    // splits a link into several fragments.
    QStringList runs;
    QString previousKey;
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next()) {
        // Forgetting the key at each block start makes a link that runs across \par yield one
        // entry per paragraph, as the row "result paragraphs are anchor text" expects.
        previousKey.clear();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor()) {
                // Plain text ends the run, so a later link with the same target starts an entry of
                // its own instead of joining the earlier one.
                previousKey.clear();
                continue;
            }
            QString key = QStringLiteral(" => ") + format.anchorHref();
            // The presence of the property is tested, not its value: a comment link with an empty
            // identifier still shows as a trailing " #", which tells it from a link that carries
            // no identifier.
            if (format.hasProperty(VLMTextFormat::AnchorCommentId))
                key += QStringLiteral(" #") + format.stringProperty(VLMTextFormat::AnchorCommentId);
            if (key == previousKey && !runs.isEmpty())
                runs.last().insert(runs.last().size() - key.size(), fragment.text());
            else
                runs << fragment.text() + key;
            previousKey = key;
        }
    }
    return runs;
}

// Both arguments are inserted as raw RTF, so a backslash meant as instruction text must come
// doubled, and a result may itself be a field() to nest one field in another. The space after each
// control word is its delimiter and is not delivered as text; a further leading space is.
QByteArray field(const QByteArray &instruction, const QByteArray &result)
{
    return "{\\field{\\*\\fldinst " + instruction + "}{\\fldrslt " + result + "}}";
}

// RTF that delivers text as it stands (raw line ends would be dropped, so
// control characters go as \u), each character in a group of its own when
// split, so that the instruction grows over many group ends.
QByteArray escaped(const QString &text, bool split)
{
    // Pure RTF syntax has to be kept out of the way here, since the caller compares the reader's
    // view of the instruction with the unescaped string, character for character.
    QByteArray rtf;
    for (const QChar c : text) {
        QByteArray one;
        // These three characters are RTF syntax and need a backslash in front to count as text; a
        // bare brace would open or close a group and unbalance the field.
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            one = "\\" + QByteArray(1, char(c.unicode()));
        else if (c.unicode() >= 0x20 && c.unicode() < 0x80)
            one = QByteArray(1, char(c.unicode()));
        else
            one = "\\u" + QByteArray::number(qint16(c.unicode())) + "?";
        rtf += split ? "{" + one + "}" : one;
    }
    return rtf;
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name plus _data. fields() compares
// with results written out by hand, pattern() with results computed by a regular expression, and
// deepNesting() builds its single case in a loop.
class TestFields : public QObject
{
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void deepNesting();
    void pattern_data();
    void pattern();
};

void TestFields::fields_data()
{
    // The column names must match the QFETCH names in fields(), which looks the values up by name.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("anchors");

    const QStringList none;
    // Plain text on both sides of the body shows in the expected text and must stay out of the
    // anchors, so a link that leaks past its field makes the row fail.
    auto doc = [](const QByteArray &body) { return "{\\rtf1 see " + body + " now}"; };

    QTest::newRow("hyperlink result text is the anchor")
        << doc(field("HYPERLINK \"http://example.com/a?b=1\"", "here"))
        << QStringLiteral("see here now") << QStringList{QStringLiteral("here => http://example.com/a?b=1")};
    QTest::newRow("fldinst without the ignorable mark")
        << QByteArray("{\\rtf1{\\field{\\fldinst HYPERLINK \"x\"}{\\fldrslt a}}b}")
        << QStringLiteral("ab") << QStringList{QStringLiteral("a => x")};
    // Exactly one white-space character may stand between the word and the opening quote, though
    // any number may stand before the word or after the closing quote.
    QTest::newRow("two spaces after HYPERLINK do not match")
        << doc(field("HYPERLINK  \"http://example.com\"", "here")) << QStringLiteral("see here now") << none;
    // The space after \tab only ends the control word, so the instruction holds a single tab
    // before the quote and still matches.
    QTest::newRow("a tab is the one white-space character")
        << doc(field("HYPERLINK\\tab \"x\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => x")};
    QTest::newRow("a no-break space is white space too")
        << doc(field("HYPERLINK\\~\"x\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => x")};
    QTest::newRow("no white space after HYPERLINK")
        << doc(field("HYPERLINK\"x\"", "here")) << QStringLiteral("see here now") << none;
    QTest::newRow("white space around the instruction")
        << doc(field("  HYPERLINK \"x\"  ", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => x")};
    // The doubled backslash reaches the instruction as one. The capture runs from the first quote
    // to the last, so the switch and its tip become part of the target rather than being cut off.
    QTest::newRow("greedy capture runs to the last quote")
        << doc(field("HYPERLINK \"http://a.example/\" \\\\o \"tip text\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => http://a.example/\" \\o \"tip text")};
    QTest::newRow("switch before the target does not match")
        << doc(field("HYPERLINK \\\\l \"mark\"", "here")) << QStringLiteral("see here now") << none;
    QTest::newRow("text after the closing quote does not match")
        << doc(field("HYPERLINK \"x\" y", "here")) << QStringLiteral("see here now") << none;
    QTest::newRow("the word is case-sensitive")
        << doc(field("hyperlink \"x\"", "here")) << QStringLiteral("see here now") << none;
    QTest::newRow("one quote is no target")
        << doc(field("HYPERLINK \"", "here")) << QStringLiteral("see here now") << none;
    QTest::newRow("empty target is still an anchor")
        << doc(field("HYPERLINK \"\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => ")};
    QTest::newRow("instruction split over nested groups")
        << doc("{\\field{\\*\\fldinst {HYPER}{LINK \"ht}{tp://x}\"}{\\fldrslt here}}")
        << QStringLiteral("see here now") << QStringList{QStringLiteral("here => http://x")};
    // The nested groups add nothing but white space after the closing quote: in {\b  } the first
    // space ends the control word and the second is text. The match made earlier therefore still
    // holds.
    QTest::newRow("nested groups after the target keep it")
        << doc("{\\field{\\*\\fldinst HYPERLINK \"x\"{ }{}{\\b  }}{\\fldrslt here}}")
        << QStringLiteral("see here now") << QStringList{QStringLiteral("here => x")};
    // After { } the instruction reads as a complete link, so "in" becomes an anchor. The text "
    // tail" then follows the closing quote, the next group end finds no match, and "out" is left
    // without the link.
    QTest::newRow("each group end in the instruction acts on the text so far")
        << doc("{\\field{\\*\\fldinst HYPERLINK \"x\"{ }{\\fldrslt in} tail}{\\fldrslt out}}")
        << QStringLiteral("see inout now") << QStringList{QStringLiteral("in => x")};
    QTest::newRow("formatting groups in the result stay anchor text")
        << doc(field("HYPERLINK \"x\"", "{h}e{{r}e}")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => x")};
    QTest::newRow("text of the field group itself is dropped")
        << QByteArray("{\\rtf1{\\field lost{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt a}also lost}b}")
        << QStringLiteral("ab") << QStringList{QStringLiteral("a => x")};
    // The two spaces in the expected text are those around the body in doc(); the field itself
    // adds nothing between them.
    QTest::newRow("field without result leaves nothing")
        << doc("{\\field{\\*\\fldinst HYPERLINK \"x\"}}") << QStringLiteral("see  now") << none;
    QTest::newRow("other fields keep only their result")
        << doc(field("PAGE \\\\* MERGEFORMAT", "3")) << QStringLiteral("see 3 now") << none;
    QTest::newRow("each field has its own instruction")
        << doc(field("HYPERLINK \"x\"", "a") + field("PAGE", "b") + field("HYPERLINK \"y\"", "c"))
        << QStringLiteral("see abc now") << QStringList{QStringLiteral("a => x"), QStringLiteral("c => y")};
    // The inner instruction ends in a quoted part but is no HYPERLINK, so it neither sets a target
    // nor clears the outer one. The three pieces "p. ", "3" and " on" share one key and come back
    // from anchors() as one entry.
    QTest::newRow("a field in a link's result keeps the link")
        << doc(field("HYPERLINK \"http://a/\"", "p. " + field("PAGEREF _Toc1 \\\\h \\\\* \"x\"", "3") + " on"))
        << QStringLiteral("see p. 3 on now") << QStringList{QStringLiteral("p. 3 on => http://a/")};
    // The outer target has to come back once the inner field closes: "c" stands after the inner
    // link and belongs to x again.
    QTest::newRow("a link in a link's result is its own link")
        << doc(field("HYPERLINK \"x\"", "a" + field("HYPERLINK \"y\"", "b") + "c"))
        << QStringLiteral("see abc now")
        << QStringList{QStringLiteral("a => x"), QStringLiteral("b => y"), QStringLiteral("c => x")};
    QTest::newRow("a link in another field's result")
        << doc(field("TOC \\\\o", field("HYPERLINK \"y\"", "b") + "c")) << QStringLiteral("see bc now")
        << QStringList{QStringLiteral("b => y")};
    QTest::newRow("a field after a nested one still has its own instruction")
        << doc(field("HYPERLINK \"x\"", field("PAGE", "1")) + field("HYPERLINK \"y\"", "b"))
        << QStringLiteral("see 1b now") << QStringList{QStringLiteral("1 => x"), QStringLiteral("b => y")};
    QTest::newRow("result paragraphs are anchor text")
        << doc(field("HYPERLINK \"x\"", "a\\par b")) << QStringLiteral("see a\nb now")
        << QStringList{QStringLiteral("a => x"), QStringLiteral("b => x")};

    // The rows from here show when an identifier is raised: leading digits are passed over, and a
    // lower-case letter right after them raises the whole identifier. In 12aB that letter is a,
    // giving 12AB; in 7Page it is P, so nothing changes.
    QTest::newRow("comment identifier in lower case is raised")
        << doc(field("HYPERLINK \"quorvcmt://abc12\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => quorvcmt://ABC12 #ABC12")};
    QTest::newRow("comment identifier: digits then a lower-case letter")
        << doc(field("HYPERLINK \"quorvcmt://12aB\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => quorvcmt://12AB #12AB")};
    QTest::newRow("comment identifier starting upper case stays")
        << doc(field("HYPERLINK \"quorvcmt://Xyz\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => quorvcmt://Xyz #Xyz")};
    // The first character that is not a digit decides. Here it is a hyphen, so the lower-case
    // letters behind it stay as they are.
    QTest::newRow("comment identifier starting with a non-letter stays")
        << doc(field("HYPERLINK \"quorvcmt://-ab\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => quorvcmt://-ab #-ab")};
    QTest::newRow("comment identifier of digits only")
        << doc(field("HYPERLINK \"quorvcmt://0042\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => quorvcmt://0042 #0042")};
    QTest::newRow("comment link without identifier")
        << doc(field("HYPERLINK \"quorvcmt://\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => quorvcmt:// #")};
    QTest::newRow("document link identifier is raised, no comment id")
        << doc(field("HYPERLINK \"quorvlnk://page7\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => quorvlnk://PAGE7")};
    QTest::newRow("document link after digits starting upper case stays")
        << doc(field("HYPERLINK \"quorvlnk://7Page\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => quorvlnk://7Page")};
    // The scheme is compared with case, so this target gets neither a raised identifier nor a
    // comment id.
    QTest::newRow("scheme in capitals is an ordinary target")
        << doc(field("HYPERLINK \"QUORVCMT://abc\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => QUORVCMT://abc")};
    QTest::newRow("ordinary targets keep their case")
        << doc(field("HYPERLINK \"http://Example.com/abc\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => http://Example.com/abc")};
    // The comment id must not outlive its field: the second link is expected without a " #" part.
    QTest::newRow("comment link and then a web link")
        << doc(field("HYPERLINK \"quorvcmt://c1\"", "a") + field("HYPERLINK \"w\"", "b"))
        << QStringLiteral("see ab now")
        << QStringList{QStringLiteral("a => quorvcmt://C1 #C1"), QStringLiteral("b => w")};

    const QByteArray longest(4096 - 7, 'a');
    QTest::newRow("target of 4096 characters is a link")
        << doc(field("HYPERLINK \"http://" + longest + "\"", "here")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => http://") + QString::fromLatin1(longest)};
    QTest::newRow("target of 4097 characters is no link")
        << doc(field("HYPERLINK \"http://" + longest + "b\"", "here")) << QStringLiteral("see here now") << none;
    // The target is 7 + 4086 = 4093 characters at the first closing quote and 4095 at the second,
    // both acceptable. At the third it is 4098, so the target taken at an earlier group end must
    // be given up, and the closing { } must not bring it back.
    QTest::newRow("target growing past 4096 characters over nested groups is no link")
        << doc(field("HYPERLINK \"http://" + longest.left(4086) + "{\"}{a}{\"}{bb}{\"}{ }", "here"))
        << QStringLiteral("see here now") << none;
    // The parameters sit at both ends of the 32-bit range and at zero; a zero on \fldrslt must not
    // switch the result off as it would a toggle such as \b0.
    QTest::newRow("field words ignore their parameters")
        << QByteArray("{\\rtf1{\\field-2147483648{\\*\\fldinst2147483647 HYPERLINK \"x\"}{\\fldrslt0 a}}b}")
        << QStringLiteral("ab") << QStringList{QStringLiteral("a => x")};
    // The last bookmark has no \* mark and holds a nested group, so the name has to be dropped by
    // the word itself and in groups inside it too.
    QTest::newRow("bookmark names are dropped")
        << QByteArray("{\\rtf1 a{\\*\\bkmkstart mark}b{\\*\\bkmkend mark}c{\\bkmkstart m{x}}d}")
        << QStringLiteral("abcd") << none;
    QTest::newRow("bookmark inside a hyperlink result")
        << doc(field("HYPERLINK \"x\"", "{\\*\\bkmkstart m}he{\\*\\bkmkend m}re")) << QStringLiteral("see here now")
        << QStringList{QStringLiteral("here => x")};
}

// Fields nested deeper than the reader keeps instructions for are still
// read: their results carry the anchor of the deepest field kept, and the
// fields after them have their own instructions again.
void TestFields::deepNesting()
{
    // Going 8 levels past the limit gives several fields with no kept instruction, so closing them
    // again is exercised as well as opening them.
    const int depth = VLMRtfFields::MaxOpenFields + 8;
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < depth; ++i)
        rtf += "{\\field{\\*\\fldinst HYPERLINK \"t" + QByteArray::number(i) + "\"}{\\fldrslt x";
    // Each pass leaves two groups open, \field and \fldrslt, hence 2 * depth braces. The link to z
    // then stands outside the nesting, and the final brace closes the document.
    rtf += QByteArray(2 * depth, '}') + field("HYPERLINK \"z\"", "e") + "}";

    QStringList expected;
    for (int i = 0; i < VLMRtfFields::MaxOpenFields - 1; ++i)
        expected << QStringLiteral("x => t%1").arg(i);
    const int kept = VLMRtfFields::MaxOpenFields - 1;
    // The deepest kept field has index MaxOpenFields - 1. Its own x and those of the 8 deeper
    // fields share its target, so anchors() joins depth - kept = 9 letters into one entry.
    expected << QString(depth - kept, QLatin1Char('x')) + QStringLiteral(" => t%1").arg(kept);
    expected << QStringLiteral("e => z");

    const RtfResult result = readRtf(rtf);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.text(), QString(depth, QLatin1Char('x')) + QLatin1Char('e'));
    QCOMPARE(anchors(result), expected);
}

void TestFields::fields()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QStringList, anchors);
    const RtfResult result = readRtf(rtf);
    // This comes before the comparisons so that a failed read reports the reader's own message
    // instead of a puzzling difference in text.
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.text(), text);
    // QFETCH declares a local variable named anchors that hides the function, so the call needs
    // the leading colons.
    QCOMPARE(::anchors(result), anchors);
}

// The reader's hyperlink test must agree with the pattern
// ^\s*HYPERLINK\s"(.*)"\s*$ (greedy), whether the instruction arrives in one
// piece or one character per group.
void TestFields::pattern_data()
{
    // Only the instruction is a column; pattern() works out the expected anchors itself, so a new
    // row needs no result written beside it.
    QTest::addColumn<QString>("instruction");

    // Near misses matter as much as matches. Three quotes give a target of one quote, and two
    // quoted parts give a" "b, while an unclosed second part gives no link because b follows the
    // last quote.
    const struct
    {
        const char *rule;
        const char *instruction;
    } cases[] = {
        {"plain link", "HYPERLINK \"x\""},
        {"two spaces", "HYPERLINK  \"x\""},
        {"tab as the white space", "HYPERLINK\t\"x\""},
        {"white space around", "   HYPERLINK \"x\"\t "},
        {"greedy over two quoted parts", "\tHYPERLINK \"a\" \"b\""},
        {"unclosed second part", "HYPERLINK \"a\" \"b"},
        {"word after the target", "HYPERLINK \"a\" b"},
        {"empty target", "HYPERLINK \"\""},
        {"lone quote", "HYPERLINK \""},
        {"three quotes", "HYPERLINK \"\"\""},
        {"word alone", "HYPERLINK"},
        {"word and space", "HYPERLINK "},
        {"longer word", "HYPERLINKS \"x\""},
        {"text before the word", "xHYPERLINK \"x\""},
        {"switch before the target", "HYPERLINK \\l \"x\""},
        {"tooltip switch", "HYPERLINK \"http://a/\" \\o \"tip\""},
        {"space only", " "},
        {"nothing", ""},
        {"quote only", "\""},
        {"line feed in the target", "HYPERLINK \"a\nb\""},
        {"line feeds as white space", "HYPERLINK\n\"a\"\n"},
    };
    for (const auto &c : cases)
        QTest::newRow(c.rule) << QString::fromLatin1(c.instruction);
    // These two rows stand apart from the table because its strings are read as Latin-1, which has
    // no U+2028; UTF-16 literals carry such characters directly.
    QTest::newRow("no-break spaces") << QStringLiteral(u"\u00a0HYPERLINK\u00a0\"x\"\u00a0");
    QTest::newRow("line separator") << QStringLiteral(u"HYPERLINK\u2028\"x\"");
}

void TestFields::pattern()
{
    QFETCH(QString, instruction);
    // The pattern as a QRegExp reads it: "." takes line breaks too, "\s" is
    // any Unicode space and "$" is the end of the text alone.
    const QRegularExpression pattern(QStringLiteral("^\\s*HYPERLINK\\s\"(.*)\"\\s*\\z"),
                                     QRegularExpression::DotMatchesEverythingOption
                                         | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(instruction);
    // The text before the arrow is always r, the field's whole result; without a match the list is
    // empty and r must come out as plain text.
    const QStringList expected = match.hasMatch()
        ? QStringList{QStringLiteral("r => ") + match.captured(1)} : QStringList();
    // Split input ends a group after each character, so HYPERLINK "a" b is a full link for a
    // moment and must stop being one when b arrives. Unsplit input only shows the reader the
    // finished instruction.
    for (const bool split : {false, true}) {
        const QByteArray rtf = "{\\rtf1{\\field{\\*\\fldinst " + escaped(instruction, split) + "}{\\fldrslt r}}}";
        const RtfResult result = readRtf(rtf);
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(result.text(), QStringLiteral("r"));
        QCOMPARE(anchors(result), expected);
    }
}

VLM_RTF_TEST_MAIN(TestFields)
#include "tst_fields.moc"
