// The image format plug-in for Windows metafiles ("wmf") and enhanced
// metafiles ("emf"), built into our programs and as a loadable module.
#ifndef VLM_METAFILEPLUGIN_H
#define VLM_METAFILEPLUGIN_H

#include <QImageIOPlugin>

class VLMMetafilePlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "metafile.json")

public:
    // With a format name, any of ours; without one, content that is a
    // metafile by its first bytes.
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format = QByteArray()) const override;
};

#endif
