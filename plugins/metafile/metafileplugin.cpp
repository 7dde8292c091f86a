/*
 * Tells Qt whether this plug-in can read an image and makes the handler for it. A given format
 * name decides alone; the device's content is looked at only when there is none.
 */
#include "metafileplugin.h"

#include "metafilehandler.h"

namespace {

bool isOurFormat(const QByteArray &format)
{
    const QByteArray name = format.toLower();
    return name == VLMMetafileFormat::name(VLMMetafileFormat::Wmf)
        || name == VLMMetafileFormat::name(VLMMetafileFormat::Emf);
}

} // namespace

QImageIOPlugin::Capabilities VLMMetafilePlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    if (!format.isEmpty())
        return isOurFormat(format) ? CanRead : Capabilities();
    return VLMMetafileHandler::kindOf(device) != VLMMetafileFormat::None ? CanRead : Capabilities();
}

QImageIOHandler *VLMMetafilePlugin::create(QIODevice *device, const QByteArray &format) const
{
    VLMMetafileHandler *handler = new VLMMetafileHandler;
    handler->setDevice(device);
    // Finding the kind only peeks, so the handler still starts at the same position.
    handler->setFormat(format.isEmpty() ? VLMMetafileFormat::name(VLMMetafileHandler::kindOf(device)) : format);
    return handler;
}
