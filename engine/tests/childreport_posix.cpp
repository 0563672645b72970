// SPDX-License-Identifier: MIT
#include "childreport.h"

#include <sys/wait.h>
#include <unistd.h>

std::optional<std::string> ReportFromChild(const std::function<std::string()>& child)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    // The child writes its whole report to the pipe, then _exit ends it without running the test
    // runner's exit handlers or destructors.
    if (pid == 0) {
        ::close(fds[0]);
        const std::string report = child();
        const ssize_t w = ::write(fds[1], report.data(), report.size());
        (void)w;
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its write end, so this read loop sees end of file once the child has
    // exited.
    std::string report;
    char chunk[512];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, static_cast<std::size_t>(n));
    ::close(fds[0]);
    // waitpid reaps the child only after its report has been read.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return report;
}
