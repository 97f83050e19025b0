#include "app/program_icon.h"

QIcon program_icon()
{
    QIcon built_in;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        built_in.addFile(QStringLiteral(":/icons/zorvi-dumper-%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("zorvi-dumper"), built_in);
}
