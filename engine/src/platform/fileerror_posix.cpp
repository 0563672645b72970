// SPDX-License-Identifier: MIT
// errno says it all here: the portable conditions describe it.
#include "platform/systemerror.h"

namespace Fonctions {

std::optional<Reason> DescribeSystemCode(std::error_code)
{
    return std::nullopt;
}

std::string SystemText(std::error_code error)
{
    return error.message();
}

} // namespace Fonctions
