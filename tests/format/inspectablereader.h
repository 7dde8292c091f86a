// A reader whose private state stays in reach after the parse, for the
// records that never reach the document: the list tables and the styles.
#ifndef VLM_INSPECTABLEREADER_H
#define VLM_INSPECTABLEREADER_H

#include "rtf/textrtfreader_p.h"

#include <QBuffer>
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

    QTextDocument doc;
};

#endif
