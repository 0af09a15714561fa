#include "AppInfo.h"

#include <QPixmap>

namespace {

QIcon loadBuiltInIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/vexlo/vexlo-32.xpm")));
    icon.addPixmap(QPixmap(QStringLiteral(":/vexlo/vexlo-16.xpm")));
    return icon;
}

} // namespace

QIcon builtInProgramIcon()
{
    // The pictures are compiled into the window's library, which the linker
    // would leave out unless something names them.
    Q_INIT_RESOURCE(vexlo);
    static const QIcon icon = loadBuiltInIcon();
    return icon;
}

QIcon programIcon()
{
    // Looked up on every call: the theme is the user's, and may change.
    return QIcon::fromTheme(QLatin1String(kDesktopId), builtInProgramIcon());
}
