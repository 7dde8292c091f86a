// Reads one Windows or enhanced metafile from a device into an image.
#ifndef VLM_METAFILEHANDLER_H
#define VLM_METAFILEHANDLER_H

#include "metafileformat.h"

#include <QImageIOHandler>
#include <QSize>

#include <memory>

class VLMEmfInfo;
class VLMWmfInfo;
class VLMWmfRenderer;

class VLMMetafileHandler : public QImageIOHandler
{
public:
    VLMMetafileHandler();
    ~VLMMetafileHandler() override;

    // Which kind the content is decides how it is read, whatever format
    // name the handler was created for.
    bool canRead() const override;
    bool read(QImage *image) override;

    // The size is the frame's at 96 dpi, known before anything is drawn;
    // a scaled size draws the picture at that size instead.
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant &value) override;
    bool supportsOption(ImageOption option) const override;

    // The kind of metafile on the device, from its first bytes, which stay
    // unread.
    static VLMMetafileFormat::Kind kindOf(QIODevice *device);

private:
    bool load() const;
    QSize naturalSize() const;

    // Filled from the device on first use, by const queries too.
    mutable bool loaded = false;
    mutable VLMMetafileFormat::Kind kind = VLMMetafileFormat::None;
    mutable std::unique_ptr<VLMWmfInfo> wmf;
    mutable std::unique_ptr<VLMWmfRenderer> wmfRenderer;
    mutable std::unique_ptr<VLMEmfInfo> emf;
    mutable QSize size;
    mutable bool sized = false;
    QSize scaledSize;
};

#endif
