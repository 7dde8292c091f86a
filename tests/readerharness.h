// The reader's private side in reach of the tests: the records that never
// reach the document (font, list and style tables, page geometry), and the
// parts' own steps. It reads through the same sequence as the public reader.
#ifndef VLM_READERHARNESS_H
#define VLM_READERHARNESS_H

#include "rtf/textrtfreader_p.h"

#include <QBuffer>
#include <QTextDocument>

class ReaderHarness : public VLMTextRtfReaderPrivate
{
public:
    ReaderHarness()
        : VLMTextRtfReaderPrivate(&buffer)
    {
    }
    ~ReaderHarness() override { writer.end(); }

    // Reads bytes into doc as VLMTextRtfReader::read does; the parts keep
    // their state for the test to look at.
    int read(const QByteArray &bytes, bool removeInvalidChars = false)
    {
        buffer.close();
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return readInto(&doc, removeInvalidChars);
    }

    // For tests that give single words or group ends themselves: the
    // document writer writes into doc as during a read, until endWriting.
    void beginWriting() { writer.begin(&doc); }
    void endWriting() { writer.end(); }

    // What a picture's group end reads and where its image goes.
    VLMRtfPictures::Insertion pictureInsertion()
    {
        return VLMRtfPictures::Insertion{text.objectData, characters.charFormat, writer, *this};
    }

    QBuffer buffer;
    QTextDocument doc;
};

#endif
