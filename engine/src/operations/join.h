// SPDX-License-Identifier: MIT
// JoinFiles with a pause handed to its copy, for the tests: afterWrite
// runs on the copying thread each time a chunk of a part has landed in the
// output, before the check reads it back (see RangeCopier::AfterWrite).
#pragma once

#include <fonctions/fonctions.h>
#include "copy/rangecopier.h"

namespace Fonctions {

void JoinFiles(const std::string& firstPartPath, EngineHost& host, const JoinOptions& options,
               const RangeCopier::AfterWrite& afterWrite);

} // namespace Fonctions
