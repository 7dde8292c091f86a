# Which Qt the reader builds against: RTFREADER_QT_MAJOR is 5 (the default)
# or 6. Everything else the build needs to know about the choice is set here:
#   RTFREADER_QT             Qt5 or Qt6, the package and target prefix
#   RTFREADER_QT_MIN_VERSION the oldest release of that major we support
#   RTFREADER_PACKAGE        the reader's CMake package name
#   RTFREADER_PC_NAME        the reader's pkg-config name and library name
#   RTFREADER_POPPLER_PC     Poppler's Qt binding for that major
# A Qt 5 reader keeps the names it always had; a Qt 6 reader carries the
# major in them, as Qt libraries built for both do, so the two can be
# installed side by side.
include_guard(GLOBAL)

set(RTFREADER_QT_MAJOR 5 CACHE STRING "The Qt major version to build against (5 or 6)")
set_property(CACHE RTFREADER_QT_MAJOR PROPERTY STRINGS 5 6)
if(NOT RTFREADER_QT_MAJOR STREQUAL "5" AND NOT RTFREADER_QT_MAJOR STREQUAL "6")
    message(FATAL_ERROR "RTFREADER_QT_MAJOR must be 5 or 6, not '${RTFREADER_QT_MAJOR}'")
endif()

set(RTFREADER_QT Qt${RTFREADER_QT_MAJOR})
set(RTFREADER_POPPLER_PC poppler-qt${RTFREADER_QT_MAJOR})
if(RTFREADER_QT_MAJOR STREQUAL "5")
    set(RTFREADER_QT_MIN_VERSION 5.15)
    set(RTFREADER_PACKAGE RtfReader)
    set(RTFREADER_PC_NAME rtfreader)
else()
    set(RTFREADER_QT_MIN_VERSION 6.4)
    set(RTFREADER_PACKAGE RtfReaderQt6)
    set(RTFREADER_PC_NAME rtfreader-qt6)
endif()
