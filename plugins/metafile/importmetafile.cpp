// Registers the statically linked metafile plug-in with Qt's image reader.
// Compiled into each executable that links the plug-in's static library.
#include <QtPlugin>

Q_IMPORT_PLUGIN(VLMMetafilePlugin)
