#pragma once

// A file system of 1 MB that a test fills up: a tmpfs mounted on a temporary folder.
// Only root may mount; elsewhere usable() is false and the test skips.

#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace testsupport {

class SmallDisk {
public:
    SmallDisk()
    {
        if (::geteuid() != 0 || !dir_.isValid()) return;
        mounted_ = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", dir_.path()}) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_) QProcess::execute("umount", {dir_.path()});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool usable() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

}  // namespace testsupport
