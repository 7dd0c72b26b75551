// SPDX-License-Identifier: MIT
// Writes the application's icon files for the desktop's icon theme from the same drawing the
// program shows: an SVG and PNGs of the usual sizes. Run by the build; not installed.
// Usage: tarnek-icons OUTPUT-FOLDER NAME
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <cstdio>

#include "ui/resources/ToolbarImages.h"

int main(int argc, char* argv[]) {
    // Fonts and painting need a platform, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarnek-icons OUTPUT-FOLDER NAME\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!out.mkpath(folder)) return 1;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            tarnek::res::DrawApplicationIcon(p, size);
        }
        if (!image.save(out.filePath(folder + QStringLiteral("/") + name + QStringLiteral(".png")))) return 1;
    }
    if (!out.mkpath(QStringLiteral("scalable/apps"))) return 1;
    QSvgGenerator svg;
    svg.setFileName(out.filePath(QStringLiteral("scalable/apps/") + name + QStringLiteral(".svg")));
    svg.setSize(QSize(32, 32));
    svg.setViewBox(QRect(0, 0, 32, 32));
    svg.setTitle(QStringLiteral("Tarnek"));
    svg.setDescription(QStringLiteral("The Tarnek 8085 simulator"));
    QPainter p;
    if (!p.begin(&svg)) return 1;
    p.setRenderHint(QPainter::Antialiasing);
    tarnek::res::DrawApplicationIcon(p, 32);
    if (!p.end()) return 1;
    // Icon themes size a scalable icon by its pixel size, not millimetres.
    QFile file(svg.fileName());
    if (!file.open(QIODevice::ReadOnly)) return 1;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    text.replace(QRegularExpression(QStringLiteral(R"(width="[0-9.]+mm" height="[0-9.]+mm")")),
                 QStringLiteral(R"(width="32" height="32")"));
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) return 1;
    return 0;
}
