/*
 * Returns the running executable's folder from /proc/self/exe, or Qt's application folder when
 * that link yields nothing.
 */
#include "system/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace sysapi {

QString programFolder()
{
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (program.isEmpty())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(program).absolutePath();
}

} // namespace sysapi
