// Fixtures and look-ups shared by the picture tests.
#ifndef VLM_PICTURETEST_H
#define VLM_PICTURETEST_H

#include "rtftest.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <QVector>

// An image whose pixels differ from place to place, so that two sizes or
// seeds never share their scan lines.
inline QImage patternImage(int width, int height, int seed = 0)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) & 0xFF, (y * 11 + seed * 3) & 0xFF, (x + y + seed * 5) & 0xFF));
    }
    return image;
}

// The image encoded in a format; quality -1 leaves the writer's default.
inline QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// Hexadecimal digits in lines of 64, as RTF writers lay out picture data.
inline QByteArray hexLines(const QByteArray &bytes)
{
    const QByteArray hex = bytes.toHex();
    QByteArray lines;
    for (int i = 0; i < hex.size(); i += 64)
        lines += hex.mid(i, 64) + "\r\n";
    return lines;
}

// A picture group: the words (ending with the blip word), then the data.
inline QByteArray pict(const QByteArray &words, const QByteArray &data)
{
    return "{\\pict" + words + "\r\n" + hexLines(data) + "}";
}

inline RtfResult readBody(const QByteArray &body)
{
    return readRtf("{\\rtf1\\ansi " + body + "}");
}

// Every image of the document in text order, one per object character.
inline QVector<QTextImageFormat> imagesIn(const QTextDocument *document)
{
    QVector<QTextImageFormat> images;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            for (int i = 0; i < fragment.length(); ++i)
                images.append(fragment.charFormat().toImageFormat());
        }
    }
    return images;
}

// The image a document holds under a resource name; null when it holds none.
inline QImage resourceImage(const QTextDocument *document, const QString &name)
{
    return document->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
}

// A PDF of the objects given, numbered from 1, with a correct
// cross-reference table; object 1 is the catalogue. trailerExtra goes into
// the trailer's dictionary; a header of more than the version line may follow
// it with the comment of binary bytes that writers put there.
inline QByteArray pdfObjects(const QVector<QByteArray> &objects, const QByteArray &trailerExtra = QByteArray(),
                             const QByteArray &header = "%PDF-1.4\n")
{
    QByteArray pdf = header;
    QVector<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    return pdf + "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R" + trailerExtra
        + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
}

#endif
