/*
 * Finds the kind by peeking at the device, then reads the bytes once into an info object that
 * supplies the size and the drawing. The first size query or read() triggers load(); naturalSize()
 * keeps the size it yields, and read() draws at that size unless a scaled size was set before.
 */
#include "metafilehandler.h"

#include "emfinfo.h"
#include "emfrenderer.h"
#include "metafilelimits.h"
#include "wmfinfo.h"
#include "wmfrenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QIODevice>
#include <QVariant>

using namespace VLMMetafileLimits;

VLMMetafileHandler::VLMMetafileHandler() = default;

VLMMetafileHandler::~VLMMetafileHandler() = default;

VLMMetafileFormat::Kind VLMMetafileHandler::kindOf(QIODevice *device)
{
    if (!device || !device->isReadable())
        return VLMMetafileFormat::None;
    return VLMMetafileFormat::kindOf(device->peek(VLMMetafileFormat::SignatureBytes));
}

bool VLMMetafileHandler::canRead() const
{
    // Once load() has emptied the device a new peek would find nothing, so the stored kind
    // answers.
    const VLMMetafileFormat::Kind found = loaded ? kind : kindOf(device());
    if (found == VLMMetafileFormat::None)
        return false;
    const_cast<VLMMetafileHandler *>(this)->setFormat(VLMMetafileFormat::name(found));
    return true;
}

bool VLMMetafileHandler::load() const
{
    if (loaded)
        return kind != VLMMetafileFormat::None;
    // Set before the checks, so that content once refused is not tried again.
    loaded = true;
    kind = kindOf(device());
    // This has to precede readAll(), which would take all the waiting bytes into memory.
    if (kind != VLMMetafileFormat::None && device()->bytesAvailable() > MaxBytes)
        kind = VLMMetafileFormat::None;
    if (kind == VLMMetafileFormat::None)
        return false;
    const QByteArray bytes = device()->readAll();
    if (kind == VLMMetafileFormat::Wmf) {
        wmf.reset(new VLMWmfInfo(bytes));
        wmfRenderer.reset(new VLMWmfRenderer(*wmf));
    } else {
        emf.reset(new VLMEmfInfo(bytes));
    }
    return true;
}

QSize VLMMetafileHandler::naturalSize() const
{
    if (!sized && load()) {
        sized = true;
        if (wmfRenderer)
            size = wmfRenderer->size();
        else if (emf->isValid())
            size = emf->frameSize();
    }
    return size;
}

bool VLMMetafileHandler::read(QImage *image)
{
    // This call also loads the file. A valid size means that either wmfRenderer or emf is set,
    // which the choice of renderer below relies on; an invalid one refuses the picture even when a
    // scaled size is given.
    const QSize natural = naturalSize();
    // The side and area limits both apply to this size: 20000 x 4000 passes the first but, at 80
    // million pixels, not the second.
    const QSize target = scaledSize.isValid() ? scaledSize : natural;
    // Text needs the fonts of a GUI application.
    if (!natural.isValid() || target.isEmpty() || target.width() > MaxSide || target.height() > MaxSide
        || qint64(target.width()) * target.height() > MaxPixels
        || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QImage drawn = wmfRenderer ? wmfRenderer->render(target) : VLMEmfRenderer::render(*emf, target);
    if (drawn.isNull())
        return false;
    *image = drawn;
    return true;
}

QVariant VLMMetafileHandler::option(ImageOption option) const
{
    switch (option) {
    case Size:
        return naturalSize();
    case ScaledSize:
        return scaledSize;
    case ImageFormat:
        return QImage::Format_RGB32;
    default:
        return QVariant();
    }
}

void VLMMetafileHandler::setOption(ImageOption option, const QVariant &value)
{
    if (option == ScaledSize)
        scaledSize = value.toSize();
}

bool VLMMetafileHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ScaledSize || option == ImageFormat;
}
