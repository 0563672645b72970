// SPDX-License-Identifier: MIT
// A test step run in a child process, where limits and identities can
// change without touching the test runner: the child's report comes back
// as text once it has ended.
#pragma once

#include <functional>
#include <optional>
#include <string>

// Runs child in a forked process and returns the text it made, or nothing
// when no pipe could be had.
std::optional<std::string> ReportFromChild(const std::function<std::string()>& child);
