// SPDX-License-Identifier: MIT
// Hands a document or a web address to the application the desktop
// associates with it. Behind an interface so the tests record the calls.
#pragma once

#include <QUrl>

class ShellOpenService {
public:
    virtual ~ShellOpenService() = default;
    // The result is not examined: a page that cannot be opened is not reported.
    virtual void open(const QUrl& url) = 0;
};
