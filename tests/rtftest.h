// Shared helpers of the reader's tests.
#ifndef VLM_RTFTEST_H
#define VLM_RTFTEST_H

#include "rtf/qtcompat.h"
#include "rtf/textrtfreader.h"

#include <QApplication>
#include <QBuffer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

struct RtfResult
{
    bool ok = false;
    QString message;
    VLMRtfErrorPosition position;
    std::unique_ptr<QTextDocument> document;

    // The character format of the text at a position (of the character after it).
    QTextCharFormat charFormatAt(int position) const
    {
        QTextCursor cursor(document.get());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }
    // The character format of the first occurrence of text.
    QTextCharFormat charFormatOf(const QString &text) const
    {
        const int at = this->text().indexOf(text);
        return at < 0 ? QTextCharFormat() : charFormatAt(at);
    }
    // The document's characters as stored (no-break spaces and line
    // separators kept), with one line feed between blocks.
    QString text() const
    {
        return document->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    QTextBlock block(int number) const { return document->findBlockByNumber(number); }
};

// Look-ups that Qt 5 and Qt 6 spell differently.
inline int metaTypeIdByName(const char *name)
{
#if QT_VERSION_MAJOR >= 6
    return QMetaType::fromName(name).id();
#else
    return QMetaType::type(name);
#endif
}

inline uint fontResolveMask(const QFont &font)
{
#if QT_VERSION_MAJOR >= 6
    return font.resolveMask();
#else
    return font.resolve();
#endif
}

// A format's font family, under the property the Qt in use keeps it in.
inline void setFamily(QTextCharFormat &format, const QString &family)
{
    format.setProperty(VLMQtCompat::fontFamilyProperty(), VLMQtCompat::fontFamilyValue(family));
}

inline QString familyOf(const QTextFormat &format)
{
    return VLMQtCompat::fontFamily(format);
}

inline int familyProperty()
{
    return VLMQtCompat::fontFamilyProperty();
}

inline QVariant familyValue(const QString &family)
{
    return VLMQtCompat::fontFamilyValue(family);
}

// A font weight given in the reader's scale (50 normal, 75 bold) as the
// property value the Qt in use stores.
inline QVariant weightValue(int readerWeight)
{
    return VLMQtCompat::toQtWeight(readerWeight);
}

// Reads RTF bytes through a QBuffer into a fresh document.
inline RtfResult readRtf(const QByteArray &bytes, bool removeInvalidChars = false)
{
    RtfResult result;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    result.document.reset(new QTextDocument);
    VLMTextRtfReader reader(&buffer);
    result.ok = reader.read(result.document.get(), removeInvalidChars);
    result.message = reader.errorString();
    result.position = reader.errorPosition();
    return result;
}

// Every test runs offscreen at 96 dpi, so lengths in pixels are fixed.
#define VLM_RTF_TEST_MAIN(TestClass)                                   \
    int main(int argc, char *argv[])                                   \
    {                                                                  \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))            \
            qputenv("QT_QPA_PLATFORM", "offscreen");                   \
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi);               \
        QApplication application(argc, argv);                          \
        TestClass test;                                                \
        return QTest::qExec(&test, argc, argv);                        \
    }

#endif
