// SPDX-License-Identifier: MIT
// Hands a document or a web address to the application the desktop
// associates with it. Behind an interface so the tests record the calls.
#pragma once

#include <QUrl>

class ShellOpenService {
public:
    virtual ~ShellOpenService() = default;
    // False when nothing could take the page (no browser, no opener): the
    // window then says where the page is.
    virtual bool open(const QUrl& url) = 0;
};
