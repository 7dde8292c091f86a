#pragma once

// Poppler's Qt binding for the Qt the reader is built against.
#include <QtGlobal>
#if QT_VERSION_MAJOR >= 6
#include <poppler-qt6.h>
#else
#include <poppler-qt5.h>
#endif
