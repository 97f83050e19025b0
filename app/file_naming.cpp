#include "app/file_naming.h"

#include <QFileInfo>

namespace zorvi {

QString apply_dump_suffix(const QString& name)
{
    // The suffix may stand anywhere in the name ("game.pce.old" is kept as chosen).
    if (name.contains(QLatin1String(".pce"), Qt::CaseInsensitive) ||
        name.contains(QLatin1String(".bin"), Qt::CaseInsensitive))
        return name;
    return name + QLatin1String(".pce");
}

QString apply_bram_suffix(const QString& name)
{
    return QFileInfo(name).suffix().isEmpty() ? name + QLatin1String(".bram") : name;
}

QString directory_of(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return path.left(slash);
}

} // namespace zorvi
