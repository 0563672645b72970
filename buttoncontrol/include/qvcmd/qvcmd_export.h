// SPDX-License-Identifier: MIT
#pragma once

#include <QtCore/qglobal.h>

// QVCMD_LIBRARY is defined only while the control library itself is built.
#if defined(QVCMD_LIBRARY)
#define QVCMD_EXPORT Q_DECL_EXPORT
#else
#define QVCMD_EXPORT Q_DECL_IMPORT
#endif
