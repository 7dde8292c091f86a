#include "textlistlevel.h"

#include <QAtomicInt>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

int QMetaTypeId<VLMTextListLevel>::qt_metatype_id()
{
    static QBasicAtomicInt registeredId = Q_BASIC_ATOMIC_INITIALIZER(0);
    if (const int id = registeredId.loadAcquire())
        return id;
#if QT_VERSION_MAJOR >= 6
    // Qt 6 names a type after its class and compares it with its own
    // operator==; the engine's name is registered as another name of it.
    const QMetaType type = QMetaType::fromType<VLMTextListLevel>();
    QMetaType::registerNormalizedTypedef("QTextListFormat::Level", type);
    const int id = type.id();
    registeredId.storeRelease(id);
#else
    // A non-null dummy registers the name as the type's own, not as an alias.
    const int id = qRegisterMetaType<VLMTextListLevel>(
        "QTextListFormat::Level", reinterpret_cast<VLMTextListLevel *>(quintptr(-1)));
    registeredId.storeRelease(id);
    // Level tables are compared value by value, so that equal list formats
    // are one format of the document. Registering the comparator asks for the
    // id again, which is stored by now.
    QMetaType::registerEqualsComparator<VLMTextListLevel>();
#endif
    return id;
}

namespace VLMTextEngine {

bool setListLevel(QTextList *list, const QTextBlock &block, int level)
{
    if (!list || !block.isValid() || block.textList() != list)
        return false;
    QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(ListItemLevel) && format.intProperty(ListItemLevel) == level)
        return true;
    format.setProperty(ListItemLevel, level);
    QTextCursor(block).setBlockFormat(format);
    return true;
}

int listLevel(const QTextBlock &block)
{
    if (!block.isValid() || !block.textList())
        return -1;
    return block.blockFormat().intProperty(ListItemLevel);
}

} // namespace VLMTextEngine
