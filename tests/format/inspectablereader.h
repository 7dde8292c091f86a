// A reader whose private state stays in reach after the parse, for the
// records that never reach the document: the list tables and the styles.
#ifndef VLM_INSPECTABLEREADER_H
#define VLM_INSPECTABLEREADER_H

#include "rtf/textrtfreader_p.h"

#include <QBuffer>
#include <QFont>
#include <QTextCursor>
#include <QTextDocument>

class InspectableReader : public VLMTextRtfReaderPrivate
{
public:
    InspectableReader()
        : VLMTextRtfReaderPrivate(nullptr)
    {
    }

    // The steps of VLMTextRtfReader::read that the records depend on.
    int read(const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        device = &buffer;
        document = &doc;
        QTextCursor mainCursor(&doc);
        cursor = &mainCursor;
        mainCursor.beginEditBlock();
        destination = Destination::BodyText;
        errorCode = parseDocument();
        mainCursor.endEditBlock();
        cursor = nullptr;
        device = nullptr;
        return errorCode;
    }

    // List-table indents and stylesheet outline levels are handed over the
    // way the paragraph handler hands them over. "\b" and "\qc" stand in for
    // the character and paragraph handlers, so that styles can be given
    // formatting of both kinds whatever those handlers do.
    int handleControlWord(int identifier, bool hasParameter, int parameter) override
    {
        const Keyword id = Keyword(identifier);
        const int n = hasParameter ? parameter : 0;
        if (destination == Destination::ListTable
            && (id == Keyword::Li || id == Keyword::Lin || id == Keyword::Fi)) {
            dataMode = TextMode;
            applyListLevelIndent(id, n);
            return NoError;
        }
        if (destination == Destination::StyleSheet && id == Keyword::Outlinelevel) {
            dataMode = TextMode;
            applyStyleOutlineLevel(n);
            return NoError;
        }
        if (id == Keyword::B) {
            dataMode = TextMode;
            charFormat.setFontWeight(isOn(hasParameter, parameter) ? QFont::Bold : QFont::Normal);
            return NoError;
        }
        if (id == Keyword::Qc) {
            dataMode = TextMode;
            paragraphFormat.setAlignment(Qt::AlignHCenter);
            return NoError;
        }
        return VLMTextRtfReaderPrivate::handleControlWord(identifier, hasParameter, parameter);
    }

    QTextDocument doc;
};

#endif
