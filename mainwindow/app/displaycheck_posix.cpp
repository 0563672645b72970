// SPDX-License-Identifier: MIT
// On Unix the window needs an X server (Qt's xcb platform) or a Wayland
// compositor; both are tried as Qt will try them, by connecting. Any other
// platform asked for (offscreen, vnc...) is left to Qt.
#include "app/displaycheck.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

using XcbConnect = void* (*)(const char*, int*);
using XcbHasError = int (*)(void*);
using XcbDisconnect = void (*)(void*);

// libxcb is what Qt's X platform itself uses; loaded here only to try.
// On success library and connection are left open for the caller.
bool xServerAnswers(const QString& display, void*& library, void*& connection)
{
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return false;
    const auto connect = reinterpret_cast<XcbConnect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<XcbHasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<XcbDisconnect>(dlsym(xcb, "xcb_disconnect"));
    if (connect && hasError && disconnect) {
        const QByteArray name = display.toLocal8Bit();
        void* opened = connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
        if (opened && hasError(opened) == 0) {
            library = xcb;
            connection = opened;
            return true;
        }
        if (opened)
            disconnect(opened);
    }
    dlclose(xcb);
    return false;
}

bool compositorAnswers(const QString& socketName)
{
    QString path = socketName.isEmpty() ? QStringLiteral("wayland-0") : socketName;
    if (!path.startsWith(u'/')) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + u'/' + path;
    }
    const QByteArray bytes = path.toLocal8Bit();
    sockaddr_un address{};
    if (bytes.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

} // namespace

DisplayCheck::DisplayCheck(const QStringList& args)
{
    QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    QString display = qEnvironmentVariable("DISPLAY");
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("-platform"))
            platforms = args[i + 1];
        else if (args[i] == QLatin1String("-display"))
            display = args[i + 1];
    }
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (platforms.isEmpty()) {
        canOpen_ = xServerAnswers(display, library_, connection_) || (!wayland.isEmpty() && compositorAnswers(wayland));
        return;
    }
    // "wayland;xcb": the first that opens is taken; "xcb:option=value".
    for (const QString& entry : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        if (name == QLatin1String("xcb"))
            canOpen_ = xServerAnswers(display, library_, connection_);
        else if (name.startsWith(QLatin1String("wayland")))
            canOpen_ = compositorAnswers(wayland);
        else
            canOpen_ = true;
        if (canOpen_)
            return;
    }
}

void DisplayCheck::release()
{
    if (connection_)
        reinterpret_cast<XcbDisconnect>(dlsym(library_, "xcb_disconnect"))(connection_);
    if (library_)
        dlclose(library_);
    connection_ = nullptr;
    library_ = nullptr;
}
