// The application's named style, as the reader records the stylesheet.
#ifndef VLM_STYLESHEET_H
#define VLM_STYLESHEET_H

#include <QColor>
#include <QMetaType>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QUuid>

struct VLMTextStyle
{
    // What the style carries, in contents.
    enum Content : int {
        CharFormatContent = 0x1,
        BlockFormatContent = 0x2,
        AllContents = 0xF,
    };

    QUuid id;
    QString name;
    QTextCharFormat charFormat;
    QTextBlockFormat blockFormat;
    int contents = AllContents;
    QColor colour;   // not used by the reader
    QUuid secondId;  // not used by the reader
    QString text;    // not used by the reader
};

// Registered at run time by the application, not by the reader.
Q_DECLARE_METATYPE(VLMTextStyle)

#endif
