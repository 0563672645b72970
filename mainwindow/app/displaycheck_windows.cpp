// SPDX-License-Identifier: MIT
#include "app/displaycheck.h"

DisplayCheck::DisplayCheck(const QStringList&)
    : canOpen_(true) // a Windows session always has its desktop
{
}

void DisplayCheck::release()
{
}
