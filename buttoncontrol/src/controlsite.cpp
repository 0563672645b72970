#include "qvcmd/controlsite.h"

ControlSite::~ControlSite() = default;

void ControlSite::propertyChanged(const QString&) {}
