#include "base_directory.h"

#include "system_values.h"

namespace shell {

QByteArray runDirectoryOf(QByteArrayView programPath)
{
    const qsizetype cut = programPath.lastIndexOf('/');
    return cut < 0 ? QByteArray() : copyBytes(programPath.first(cut));
}

QByteArray baseDirectoryOf(QByteArrayView programPath)
{
    const QByteArray runDirectory = runDirectoryOf(programPath);
    return joinBytes({runDirectory, "/"});
}

} // namespace shell
