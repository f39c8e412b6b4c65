// Writes the program's icon for the desktop: as SVG and as a PNG of the size
// asked for. Usage: pavrix_icon OUT.svg OUT.png SIZE
#include <QFile>
#include <cstdio>

#include "platform/program_icon.h"

namespace {

bool WriteSvg(const QString& path) {
    QFile file(path);
    const QByteArray svg = pavrix::ProgramIconSvg();
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(svg) == svg.size() &&
           file.flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: pavrix_icon OUT.svg OUT.png SIZE\n", stderr);
        return 2;
    }
    const int size = QString::fromLocal8Bit(argv[3]).toInt();
    if (size <= 0 || !WriteSvg(QString::fromLocal8Bit(argv[1])) ||
        !pavrix::ProgramIconImage(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fputs("pavrix_icon: cannot write the icon\n", stderr);
        return 1;
    }
    return 0;
}
